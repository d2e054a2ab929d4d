#ifndef QUORVEX_CAPTURE_PNG_QUEUE_H
#define QUORVEX_CAPTURE_PNG_QUEUE_H

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Compresses and writes captured frames on worker threads, so that the frame
// loop only reads the pixels back. At most `depth` frames wait or are being
// written at once: Push blocks while that many are in hand, which keeps the
// memory bounded however slow the compression is. The first frame that
// cannot be written stops the queue: the frames waiting behind it are
// dropped unwritten, and nothing of a failed file is left on disk.
// With no workers, Push compresses and writes the frame itself.
class PngQueue {
public:
    PngQueue(int workers, size_t depth);
    ~PngQueue();  // finishes the frames pushed
    PngQueue(const PngQueue&) = delete;
    PngQueue& operator=(const PngQueue&) = delete;

    // A pixel block for the next frame: one a finished frame gave back, or new.
    std::vector<unsigned char> TakeBuffer();
    // Queues 8-bit RGB rows, bottom row first, for writing to `path`.
    void Push(std::string path, std::vector<unsigned char> pixels, int width, int height);
    // Waits until every frame pushed so far is written (or failed, or dropped).
    void Finish();

    struct Failure {
        std::string path;
        int error;  // the system's error code
    };
    // The first frame that could not be written, once: true when there was
    // one not taken before.
    bool TakeFailure(Failure* failure);
    // Frames written whole.
    int Written();

    // Workers for this machine: the cores beside the frame loop's, 1 to 4;
    // none where there are no threads.
    static int DefaultWorkers();

private:
    struct Job {
        std::string path;
        std::vector<unsigned char> pixels;
        int width;
        int height;
    };
    void Work();
    // Writes the first job waiting, with `lock` held on entry and return.
    void WriteNext(std::unique_lock<std::mutex>& lock);

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::vector<std::vector<unsigned char>> spare;
    Failure failure;
    bool failed;
    bool failureTaken;
    std::vector<std::thread> threads;
    size_t depth;
    size_t inHand;  // queued or being written
    int written;
    bool stopping;
};

#endif
