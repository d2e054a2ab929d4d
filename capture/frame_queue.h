#ifndef QUORVEX_CAPTURE_FRAME_QUEUE_H
#define QUORVEX_CAPTURE_FRAME_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Hands frames to one writer thread, in the order they were pushed, so that
// the frame loop draws the next frame while the last one is written. At most
// `depth` frames wait or are being written at once: Push blocks while that
// many are in hand, which keeps the memory bounded however slow the writer
// is. The first frame the writer cannot write stops the queue: the frames
// behind it are dropped unwritten.
class FrameQueue {
public:
    // Writes one frame; false when it could not (and nothing more will be).
    using Writer = std::function<bool(const std::vector<unsigned char>& frame)>;

    FrameQueue(size_t depth, Writer writer);
    ~FrameQueue();  // finishes the frames pushed
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // A pixel block for the next frame: one a written frame gave back, or new.
    std::vector<unsigned char> TakeBuffer();
    // Queues a frame; false once the writer has failed (the frame is dropped).
    bool Push(std::vector<unsigned char> frame);
    // Waits until every frame pushed so far is written or dropped.
    void Finish();
    // Drops the frames still waiting and waits for the one being written.
    void Abandon();

    bool Failed();
    int Written();
    // The most frames that were ever in hand at once, and the pixel blocks
    // made new: both stay within the depth (and one more block, the one
    // being filled).
    size_t MostInHand();
    size_t BuffersMade();

private:
    void Work();

    Writer writer;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> frames;
    std::vector<std::vector<unsigned char>> spare;
    size_t depth;
    size_t inHand = 0;  // queued or being written
    size_t mostInHand = 0;
    size_t buffersMade = 0;
    int written = 0;
    bool failed = false;
    bool stopping = false;
    std::thread thread;
};

#endif
