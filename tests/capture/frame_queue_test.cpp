// The queue between the frame loop and the video's writer thread: frames
// arrive whole and in order, the frame loop waits rather than let frames pile
// up, pixel blocks are handed round instead of made anew, and a writer that
// fails stops the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/frame_queue.h"

namespace {

// A frame that says its own number in every byte group, so that a mixed-up
// or torn frame shows.
std::vector<unsigned char> Numbered(std::vector<unsigned char> block, uint32_t n, size_t bytes)
{
    block.resize(bytes);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        block[i] = static_cast<unsigned char>(n);
        block[i + 1] = static_cast<unsigned char>(n >> 8);
        block[i + 2] = static_cast<unsigned char>(i);
        block[i + 3] = static_cast<unsigned char>(n * 7 + i);
    }
    return block;
}

// The number a frame says, or -1 when its bytes disagree.
int64_t NumberOf(const std::vector<unsigned char>& frame, size_t bytes)
{
    if (frame.size() != bytes) return -1;
    const uint32_t n = frame[0] | static_cast<uint32_t>(frame[1]) << 8;
    const std::vector<unsigned char> whole = Numbered({}, n, bytes);
    return frame == whole ? n : -1;
}

struct Written {
    std::mutex mutex;
    std::vector<int64_t> numbers;
};

TEST(FrameQueue, KeepsOrderAndStaysWithinItsDepthWhateverTheWriterSpeed)
{
    const size_t bytes = 4 * 1000;
    const int count = 40;
    for (int writerMs : {0, 3}) {
        for (size_t depth : {1u, 3u}) {
            Written written;
            {
                FrameQueue queue(depth, [&](const std::vector<unsigned char>& f) {
                    // A slow writer makes the frame loop wait; a quick one lets it run.
                    if (writerMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(writerMs));
                    std::lock_guard<std::mutex> lock(written.mutex);
                    written.numbers.push_back(NumberOf(f, bytes));
                    return true;
                });
                for (int i = 0; i < count; ++i)
                    EXPECT_TRUE(queue.Push(Numbered(queue.TakeBuffer(), static_cast<uint32_t>(i), bytes)));
                queue.Finish();
                EXPECT_EQ(queue.Written(), count);
                EXPECT_FALSE(queue.Failed());
                EXPECT_LE(queue.MostInHand(), depth);
                // The frames in hand and the one being filled, no more.
                EXPECT_LE(queue.BuffersMade(), depth + 1);
                if (writerMs > 0) {
                    EXPECT_EQ(queue.MostInHand(), depth) << "a slow writer fills the queue";
                }
            }
            std::vector<int64_t> expected(count);
            for (int i = 0; i < count; ++i)
                expected[i] = i;
            EXPECT_EQ(written.numbers, expected) << "writer " << writerMs << " ms, depth " << depth;
        }
    }
}

TEST(FrameQueue, AFailedWriteDropsEverythingBehindIt)
{
    const size_t bytes = 64;
    Written written;
    FrameQueue queue(2, [&](const std::vector<unsigned char>& f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(written.mutex);
        written.numbers.push_back(NumberOf(f, bytes));
        return written.numbers.size() < 5;  // the fifth frame fails
    });
    int refused = 0;
    for (int i = 0; i < 30; ++i)
        if (!queue.Push(Numbered(queue.TakeBuffer(), static_cast<uint32_t>(i), bytes))) ++refused;
    queue.Finish();
    EXPECT_TRUE(queue.Failed());
    EXPECT_EQ(queue.Written(), 4);
    EXPECT_EQ(written.numbers, (std::vector<int64_t>{0, 1, 2, 3, 4})) << "nothing is tried after the failure";
    EXPECT_GE(refused, 30 - 5 - 2) << "the frame loop hears of the failure at its next frames";
}

TEST(FrameQueue, AbandonDropsTheWaitingFramesAndWaitsForTheOneBeingWritten)
{
    const size_t bytes = 64;
    Written written;
    std::atomic<bool> started{false};
    FrameQueue queue(3, [&](const std::vector<unsigned char>& f) {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(written.mutex);
        written.numbers.push_back(NumberOf(f, bytes));
        return true;
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.Push(Numbered(queue.TakeBuffer(), static_cast<uint32_t>(i), bytes)));
    while (!started)
        std::this_thread::yield();
    queue.Abandon();
    {
        // The first was being written and ends whole; the ones behind it never start.
        std::lock_guard<std::mutex> lock(written.mutex);
        EXPECT_EQ(written.numbers, std::vector<int64_t>{0});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    std::lock_guard<std::mutex> lock(written.mutex);
    EXPECT_EQ(written.numbers, std::vector<int64_t>{0}) << "nothing is written after Abandon returns";
    EXPECT_EQ(queue.Written(), 1);
}

}  // namespace
