/*
 * Keeps a pool of worker threads that take jobs in push order and write each with WritePng. One
 * mutex and the condition variable `changed` guard the deque, the spare blocks, the counters and
 * the first failure. Push waits while `inHand` has reached `depth`, and with no workers it writes
 * the job on the caller's thread through WriteNext. The destructor lets the workers finish the
 * queued jobs before joining them.
 */
#include "capture/png_queue.h"

#include <algorithm>
#include <utility>

#include "platform/threads.h"
#include "textures/png_writer.h"

PngQueue::PngQueue(int workers, size_t queueDepth)
    : failed(false), failureTaken(false), depth(std::max<size_t>(queueDepth, 1)), inHand(0), written(0), stopping(false)
{
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(&PngQueue::Work, this);
}

PngQueue::~PngQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& t : threads)
        t.join();
}

int PngQueue::DefaultWorkers()
{
    if (!ThreadsAvailable()) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    // One core is left for the frame loop and the result stays between 1 and 4: 1 core gives
    // max(2,1)-1 = 1, and 8 cores give min(4,7) = 4.
    return static_cast<int>(std::min(4u, std::max(2u, cores) - 1));
}

std::vector<unsigned char> PngQueue::TakeBuffer()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (spare.empty()) return {};
    std::vector<unsigned char> b = std::move(spare.back());
    spare.pop_back();
    return b;
}

void PngQueue::Push(std::string path, std::vector<unsigned char> pixels, int width, int height)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (threads.empty()) {
        jobs.push_back(Job{std::move(path), std::move(pixels), width, height});
        ++inHand;
        // With no workers, WriteNext runs on this thread, so Push returns only after the file has
        // been written or has failed.
        WriteNext(lock);
        return;
    }
    changed.wait(lock, [this] { return inHand < depth; });
    jobs.push_back(Job{std::move(path), std::move(pixels), width, height});
    ++inHand;
    lock.unlock();
    changed.notify_all();
}

void PngQueue::Finish()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return inHand == 0; });
}

bool PngQueue::TakeFailure(Failure* taken)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!failed || failureTaken) return false;
    failureTaken = true;
    *taken = failure;
    return true;
}

int PngQueue::Written()
{
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

void PngQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;  // stopping, and nothing left to write
        WriteNext(lock);
    }
}

void PngQueue::WriteNext(std::unique_lock<std::mutex>& lock)
{
    Job job = std::move(jobs.front());
    jobs.pop_front();
    // Once failed, jobs are still taken off the deque so that `inHand` falls and Finish can
    // return, but nothing more is written.
    if (!failed) {
        lock.unlock();
        int error = 0;
        const bool ok = WritePng(job.path.c_str(), job.pixels.data(), job.width, job.height, &error);
        lock.lock();
        if (ok) {
            ++written;
        } else if (!failed) {
            failed = true;
            failure = Failure{job.path, error};
        }
    }
    spare.push_back(std::move(job.pixels));
    --inHand;
    changed.notify_all();
}
