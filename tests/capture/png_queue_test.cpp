// Captured frames written by the worker queue: the right pixels in the right
// files, failures named, buffers handed back for the next frames.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "capture/png_queue.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "textures/png_reader.h"

namespace {

// Rows bottom first, as GL reads them back; each frame different.
std::vector<unsigned char> Frame(int w, int h, int seed)
{
    // Casting to size_t before the multiply keeps the byte count out of int arithmetic.
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<unsigned char>(i * 7 + seed * 31 + (i / 97));
    return p;
}

}  // namespace

// No workers: Push writes each frame itself (a system without threads).
TEST(PngQueue, WritesEveryFrameWithItsPixelsWhateverTheWorkers)
{
    // Zero, one and three workers must all give the same files.
    for (int workers : {0, 1, 3}) {
        // Each pass gets a fresh folder, so files from an earlier pass cannot satisfy a later one.
        const TempFolder temp("quorvex-png-queue");
        const std::string& dir = temp.Path();
        ASSERT_TRUE(temp.Made());
        const int w = 37, h = 11, frames = 12;
        {
            PngQueue queue(workers, 2);
            for (int i = 0; i < frames; ++i) {
                // Whatever TakeBuffer hands out is replaced by the frame's own vector here.
                std::vector<unsigned char> p = queue.TakeBuffer();
                p = Frame(w, h, i);
                queue.Push(dir + "/f" + std::to_string(i) + ".png", std::move(p), w, h);
            }
            // Written and TakeFailure are read after Finish, by which time all 12 frames must be
            // counted.
            queue.Finish();
            EXPECT_EQ(queue.Written(), frames);
            PngQueue::Failure failure;
            EXPECT_FALSE(queue.TakeFailure(&failure));
        }
        for (int i = 0; i < frames; ++i) {
            const std::string path = dir + "/f" + std::to_string(i) + ".png";
            const std::vector<unsigned char> file = ReadFileBytes(path);
            // The reader returns an Image that must be released with FreeImage.
            Image* image = ReadPng(file.data(), static_cast<uint32_t>(file.size()));
            ASSERT_NE(image, nullptr) << path;
            ASSERT_EQ(image->width, w);
            ASSERT_EQ(image->height, h);
            ASSERT_EQ(image->bitsPerPixel, 24);
            const std::vector<unsigned char> want = Frame(w, h, i);
            // The file's top row is the last row read back.
            for (int y = 0; y < h; ++y) {
                // File row y is compared with buffer row h-1-y; with h = 11, file row 0 matches
                // buffer row 10.
                EXPECT_EQ(memcmp(image->pixels + static_cast<size_t>(y) * w * 3,
                                 want.data() + static_cast<size_t>(h - 1 - y) * w * 3, static_cast<size_t>(w) * 3),
                          0)
                    << path << " row " << y;
            }
            FreeImage(image);
        }
    }
}

TEST(PngQueue, StopsAtTheFirstFrameItCannotWriteAndNamesIt)
{
    for (int workers : {0, 1}) {
        SCOPED_TRACE(workers);
        const TempFolder temp("quorvex-png-queue");
        const std::string& dir = temp.Path();
        PngQueue queue(workers, 3);
        // Only the middle path points into a folder that does not exist.
        queue.Push(dir + "/good.png", Frame(8, 8, 1), 8, 8);
        queue.Push(dir + "/no/such/folder/bad.png", Frame(8, 8, 2), 8, 8);
        queue.Push(dir + "/behind.png", Frame(8, 8, 3), 8, 8);
        queue.Finish();
        // Only good.png counts as written, even with a worker running.
        EXPECT_EQ(queue.Written(), 1);
        PngQueue::Failure failure;
        ASSERT_TRUE(queue.TakeFailure(&failure));
        EXPECT_EQ(failure.path, dir + "/no/such/folder/bad.png");
        // The failure keeps the errno of the failed open.
        EXPECT_EQ(failure.error, ENOENT);
        EXPECT_FALSE(queue.TakeFailure(&failure));  // reported once
        struct stat st;
        EXPECT_EQ(stat((dir + "/good.png").c_str(), &st), 0);
        EXPECT_NE(stat((dir + "/behind.png").c_str(), &st), 0) << "frames behind a failure are not written";
    }
}

TEST(PngQueue, FinishedFramesHandTheirBuffersBack)
{
    for (int workers : {0, 1}) {
        SCOPED_TRACE(workers);
        const TempFolder temp("quorvex-png-queue");
        const std::string& dir = temp.Path();
        PngQueue queue(workers, 2);
        std::set<const unsigned char*> blocks;
        for (int i = 0; i < 10; ++i) {
            std::vector<unsigned char> p = queue.TakeBuffer();
            // Each frame is 64×64 RGB, filled with its own index.
            p.resize(64 * 64 * 3, static_cast<unsigned char>(i));
            blocks.insert(p.data());
            // Every frame goes to the same path, so each one replaces the last.
            queue.Push(dir + "/b.png", std::move(p), 64, 64);
            // Finishing inside the loop completes each frame before the next TakeBuffer, so its
            // buffer has already been returned and is handed out again.
            queue.Finish();
        }
        // One frame at a time in hand: the same block goes round.
        EXPECT_EQ(blocks.size(), 1u);
    }
}
