// --frame-sums: one line per frame with a sum of its pixels, so that whole
// captures can be compared frame by frame without keeping the pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/frame_sums.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Fills the buffer from a 32-bit xorshift generator (shifts 13, 17, 5) with a fixed seed, so a
// given size always yields the same bytes.
std::vector<unsigned char> Pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    // The seed must not be zero: a zero xorshift state stays zero, and every byte would be zero.
    uint32_t x = 2463534242u;
    for (unsigned char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Each byte keeps only the low 8 bits of the state after one step.
        b = static_cast<unsigned char>(x);
    }
    return bytes;
}

// Every size that ends a block in another way: inside the first word, at a
// word's end, one short of the four lanes, at them, past them.
TEST(FrameSumTest, EveryChangedByteChangesTheSum)
{
    for (size_t size : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 100u}) {
        const std::vector<unsigned char> bytes = Pattern(size);
        const uint64_t sum = FrameSum(bytes.data(), bytes.size());
        // Summing the same bytes a second time must give the same value, so the sum carries no
        // hidden state.
        EXPECT_EQ(FrameSum(bytes.data(), bytes.size()), sum);
        // Each flip is made on a fresh copy, so every summed buffer differs from the original in
        // exactly one bit.
        std::set<uint64_t> seen = {sum};
        for (size_t at = 0; at < size; ++at) {
            // Both the lowest and the highest bit of each byte are tried.
            for (unsigned char flip : {0x01, 0x80}) {
                std::vector<unsigned char> changed = bytes;
                changed[at] ^= flip;
                seen.insert(FrameSum(changed.data(), changed.size()));
            }
        }
        // With 9 bytes there are 18 one-bit changes plus the original, so 19 distinct sums are
        // required; any collision leaves fewer in the set.
        EXPECT_EQ(seen.size(), 2 * size + 1) << size << " bytes: two changes gave one sum";
    }
}

TEST(FrameSumTest, TheLengthCounts)
{
    // All the bytes are zero, so only the length can tell these buffers apart.
    const std::vector<unsigned char> zeros(64, 0);
    std::set<uint64_t> seen;
    for (size_t size = 0; size <= zeros.size(); ++size)
        seen.insert(FrameSum(zeros.data(), size));
    EXPECT_EQ(seen.size(), zeros.size() + 1);
}

// A Clear fading through colours and a quad turning over it: every frame
// differs from the one before.
const char kScript[] =
    "windowsize 64, 48\r\nduration 400\r\n"
    "declare \"Clear\" \"bg\"\r\ndeclare \"Fader\" \"cover\"\r\n"
    "setup cover \"colorG\" 1\r\n"
    "show 0 bg 0\r\nshow 0 cover 10\r\n"
    "slide 0 bg \"colorR\" 0 1 400\r\nslide 0 cover \"value\" 0 1 400\r\n";

// One parsed line of frame-sums.txt; the sum is kept as its hex text so it compares directly with
// SumOfPng.
struct SumLine {
    int index;
    int time;
    std::string sum;
};

std::vector<SumLine> ReadSums(const std::string& path)
{
    std::vector<SumLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        SumLine line;
        // The fields are separated by whitespace: index, time in milliseconds, sum.
        fields >> line.index >> line.time >> line.sum;
        EXPECT_FALSE(fields.fail()) << text;
        // The index must be six characters wide and the sum 16, and the time has no padding; for
        // index 2 at time 80 the line is 6+1+2+1+16 = 26 characters.
        EXPECT_EQ(text.size(), 6 + 1 + std::to_string(line.time).size() + 1 + 16) << text;
        lines.push_back(line);
    }
    return lines;
}

// The sum of a PNG's pixels as the capture reads them back: bottom row first.
std::string SumOfPng(const std::string& path)
{
    RgbImage image;
    EXPECT_TRUE(ReadPng(path, &image)) << path;
    std::vector<unsigned char> rows;
    // Each RGB row holds width*3 bytes; for 64 pixels, 192.
    const size_t stride = static_cast<size_t>(image.width) * 3;
    // Starting at the last row puts the rows in the order the capture sums them; at height 48, row
    // 47 comes first.
    for (int y = image.height - 1; y >= 0; --y)
        rows.insert(rows.end(), image.rgb.begin() + y * stride, image.rgb.begin() + (y + 1) * stride);
    // 16 hex digits plus the terminator; %016llx pads the same way the file does.
    char text[17];
    snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(FrameSum(rows.data(), rows.size())));
    return text;
}

TEST(FrameSumsCapture, EachLineIsTheSumOfTheFrameThePngHolds)
{
    TempFolder demo;
    const std::string& dir = demo.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    // A first run writes the PNG frames under png/ for the sums to be checked against.
    PlayerResult png = RunPlayer(dir, {"--capture", "png", "--fps", "25"});
    ASSERT_EQ(png.status, 0) << png.err;
    // At 25 fps the 400 ms demo gives 10 frames, at 0, 40, …, 360 ms.
    PlayerResult sums = RunPlayer(dir, {"--capture", "sums", "--fps", "25", "--frame-sums"});
    ASSERT_EQ(sums.status, 0) << sums.err;
    EXPECT_NE(sums.err.find("capture: 10 frame sum(s) written to sums/frame-sums.txt and audio.wav\n"),
              std::string::npos)
        << sums.err;
    // When sums are asked for, no PNG is written.
    EXPECT_FALSE(FileExists(dir + "/sums/frame-000000.png"));

    const std::vector<SumLine> lines = ReadSums(dir + "/sums/frame-sums.txt");
    ASSERT_EQ(lines.size(), 10u);
    std::set<std::string> distinct;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].index, static_cast<int>(i));
        EXPECT_EQ(lines[i].time, static_cast<int>(i) * 40);
        char name[64];
        snprintf(name, sizeof name, "/png/frame-%06zu.png", i);
        // Each line must equal the sum of the PNG that the other run wrote, so both runs render
        // the same pixels.
        EXPECT_EQ(lines[i].sum, SumOfPng(dir + name)) << name;
        distinct.insert(lines[i].sum);
    }
    // The script changes every frame, so no two sums may match.
    EXPECT_EQ(distinct.size(), lines.size());

    // Listed frames: their lines only, with the capture's index of each.
    PlayerResult listed = RunPlayer(dir, {"--capture", "listed", "--fps", "25", "--frames", "80,200", "--frame-sums"});
    // Times 80 and 200 are frames 80/40 = 2 and 200/40 = 5; they keep their indexes from the whole
    // capture and must carry the full run's sums.
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<SumLine> some = ReadSums(dir + "/listed/frame-sums.txt");
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].index, 2);
    EXPECT_EQ(some[0].time, 80);
    EXPECT_EQ(some[0].sum, lines[2].sum);
    EXPECT_EQ(some[1].index, 5);
    EXPECT_EQ(some[1].sum, lines[5].sum);
}

TEST(FrameSumsCapture, ASumFileThatCannotBeMadeEndsTheRunAtOnce)
{
    TempFolder demo;
    const std::string& dir = demo.Path();
    WriteTextFile(dir + "/script.txt", kScript);
    ASSERT_EQ(mkdir((dir + "/out").c_str(), 0755), 0);
    // A directory in the sum file's place makes opening it fail with EISDIR.
    ASSERT_EQ(mkdir((dir + "/out/frame-sums.txt").c_str(), 0755), 0);
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frame-sums"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("capture: cannot write out/frame-sums.txt: Is a directory\n"), std::string::npos) << r.err;
    // Finding no progress line for frame 10 shows that the run stopped before playing on.
    EXPECT_EQ(r.err.find("frame 10 of"), std::string::npos) << "it should not play on:\n" << r.err;
}

}  // namespace
