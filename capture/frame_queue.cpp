/*
 * Runs one writer thread, started in the constructor, that takes frames from `frames` in push
 * order, writes each with `writer` outside the lock, and returns every buffer to `spare` for
 * TakeBuffer to hand out again. One mutex and the condition variable `changed` guard all state,
 * and `inHand` counts frames queued or being written. Push waits while `inHand` has reached
 * `depth`. After a failed write, `failed` stays set and later Push calls return false.
 */
#include "capture/frame_queue.h"

#include <algorithm>
#include <utility>

FrameQueue::FrameQueue(size_t queueDepth, Writer write)
    : writer(std::move(write)), depth(std::max<size_t>(queueDepth, 1)), thread(&FrameQueue::Work, this)
{
}

FrameQueue::~FrameQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    // Work returns only when `stopping` is set and `frames` is empty, so join waits for every
    // queued frame to be taken.
    thread.join();
}

std::vector<unsigned char> FrameQueue::TakeBuffer()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (spare.empty()) {
        // Only a block made new is counted; with a spare at hand the count stays the same, so
        // BuffersMade counts distinct blocks.
        ++buffersMade;
        return {};
    }
    std::vector<unsigned char> b = std::move(spare.back());
    spare.pop_back();
    return b;
}

bool FrameQueue::Push(std::vector<unsigned char> frame)
{
    std::unique_lock<std::mutex> lock(mutex);
    // A failure also ends the wait, so a producer is not left blocked behind a writer that will
    // write nothing more.
    changed.wait(lock, [this] { return inHand < depth || failed; });
    if (failed) {
        // The rejected frame's block goes to `spare`, so TakeBuffer can still hand it out.
        spare.push_back(std::move(frame));
        return false;
    }
    frames.push_back(std::move(frame));
    ++inHand;
    mostInHand = std::max(mostInHand, inHand);
    lock.unlock();
    changed.notify_all();
    return true;
}

void FrameQueue::Finish()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return inHand == 0; });
}

void FrameQueue::Abandon()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Frames not yet taken go back to `spare`. The one Work holds outside the lock still counts in
    // `inHand`, so the wait below ends when Work returns it.
    while (!frames.empty()) {
        spare.push_back(std::move(frames.front()));
        frames.pop_front();
        --inHand;
    }
    changed.wait(lock, [this] { return inHand == 0; });
}

bool FrameQueue::Failed()
{
    std::lock_guard<std::mutex> lock(mutex);
    return failed;
}

int FrameQueue::Written()
{
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

size_t FrameQueue::MostInHand()
{
    std::lock_guard<std::mutex> lock(mutex);
    return mostInHand;
}

size_t FrameQueue::BuffersMade()
{
    std::lock_guard<std::mutex> lock(mutex);
    return buffersMade;
}

void FrameQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !frames.empty(); });
        if (frames.empty()) return;  // stopping, and nothing left to write
        std::vector<unsigned char> frame = std::move(frames.front());
        frames.pop_front();
        if (!failed) {
            // The lock is released for the write so that Push and TakeBuffer can go on while a
            // slow writer runs.
            lock.unlock();
            const bool ok = writer(frame);
            lock.lock();
            if (ok) {
                ++written;
            } else {
                failed = true;
                // What waits behind the failed frame goes unwritten.
                while (!frames.empty()) {
                    spare.push_back(std::move(frames.front()));
                    frames.pop_front();
                    --inHand;
                }
            }
        }
        // Every frame taken is recycled and uncounted here, whether it was written or skipped
        // after a failure.
        spare.push_back(std::move(frame));
        --inHand;
        changed.notify_all();
    }
}
