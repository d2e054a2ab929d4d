// A rendered video shows the pictures the capture writes: its frames,
// decoded by ffmpeg, are the PNG frames of the same demo, exactly for a
// lossless render and within a stated tolerance for the others, and the same
// whether the GL's pixel buffers carried the frames or each was read at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

bool HaveFfmpeg() { return system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0; }

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Soft colour gradients crossed by bright lines, as demos draw them. The
// lines differ from the ground in brightness more than in colour: sharp
// edges of colour alone are what 4:2:0 colour cannot keep whatever the
// encoder does, and would hide the encoder's own errors.
void WritePictureTga(const std::string& path, int size)
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(size & 255);
    file[13] = static_cast<char>(size >> 8);
    file[14] = static_cast<char>(size & 255);
    file[15] = static_cast<char>(size >> 8);
    file[16] = 24;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool line = x % 16 < 3 || y % 16 < 3;
            file.push_back(static_cast<char>(line ? 235 : 120));      // blue
            file.push_back(static_cast<char>(line ? 235 : 90 + x));   // green
            file.push_back(static_cast<char>(line ? 235 : 100 + y));  // red
        }
    }
    WriteTextFile(path, file);
}

const char kScript[] =
    "windowsize 96 64\r\nduration 2000\r\nloadtexture \"picture.tga\" \"picture\" yes no no\r\n"
    "declare \"Clear\" \"bg\"\r\nsetup bg \"colorB\" 0.3\r\nshow 0 bg 0\r\n"
    "declare \"Quad\" \"q\"\r\nsetup q \"texture\" \"picture\"\r\nshow 0 q 10\r\n"
    "slide 0 q \"rotateZ\" 0 360 2000\r\n";

// Frames of RGB rows, top row first.
struct Frames {
    int width = 0;
    int height = 0;
    std::vector<std::vector<unsigned char>> rgb;
};

// The PNG files of a capture, in order.
Frames CapturedFrames(const std::string& folder, int count)
{
    Frames frames;
    for (int i = 0; i < count; ++i) {
        char name[64];
        snprintf(name, sizeof name, "/frame-%06d.png", i);
        RgbImage image;
        if (!ReadPng(folder + name, &image)) break;
        frames.width = image.width;
        frames.height = image.height;
        frames.rgb.push_back(image.rgb);
    }
    return frames;
}

// Every frame of a video as ffmpeg decodes it into RGB, cut to the
// captured size (a 4:2:0 video of an odd size has one more column or row).
Frames DecodedFrames(const std::string& video, const std::string& scratch, int width, int height)
{
    Frames frames;
    const std::string size =
        Output("ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 '" + video + "'");
    int videoWidth = 0;
    int videoHeight = 0;
    if (sscanf(size.c_str(), "%d,%d", &videoWidth, &videoHeight) != 2) return frames;
    const std::string raw = scratch + "/decoded.rgb";
    if (system(("ffmpeg -nostdin -loglevel error -y -i '" + video + "' -f rawvideo -pix_fmt rgb24 '" + raw + "'")
                   .c_str()) != 0)
        return frames;
    const std::vector<unsigned char> bytes = ReadFileBytes(raw);
    const size_t frameBytes = static_cast<size_t>(videoWidth) * videoHeight * 3;
    frames.width = width;
    frames.height = height;
    for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
        std::vector<unsigned char> frame;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = &bytes[at + static_cast<size_t>(y) * videoWidth * 3];
            frame.insert(frame.end(), row, row + static_cast<size_t>(width) * 3);
        }
        frames.rgb.push_back(frame);
    }
    return frames;
}

// How far a decoded frame lies from the drawn one.
struct Difference {
    double meanError = 0;  // mean absolute difference of a colour value
    double farShare = 0;   // share of colour values off by more than 24
    int largest = 0;
};

Difference Compare(const std::vector<unsigned char>& drawn, const std::vector<unsigned char>& decoded)
{
    Difference d;
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < drawn.size() && i < decoded.size(); ++i) {
        const int e = std::abs(static_cast<int>(drawn[i]) - static_cast<int>(decoded[i]));
        sum += e;
        if (e > 24) ++far;
        if (e > d.largest) d.largest = e;
    }
    d.meanError = sum / static_cast<double>(drawn.size());
    d.farShare = static_cast<double>(far) / static_cast<double>(drawn.size());
    return d;
}

class RenderVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
        dir = temp.Path();
        WritePictureTga(dir + "/picture.tga", 64);
        WriteTextFile(dir + "/script.txt", kScript);
    }

    Frames Capture(const std::string& size)
    {
        const std::string folder = "png-" + size;
        PlayerResult r = RunPlayer(dir, {"--capture", folder, "--fps", "20", "--size", size});
        EXPECT_EQ(r.status, 0) << r.err;
        return CapturedFrames(dir + "/" + folder, kFrames + 1);
    }

    TempFolder temp;
    std::string dir;
    static constexpr int kFrames = 40;  // 2 s at 20 frames a second
};

TEST_F(RenderVideoTest, EveryFrameDecodesToThePictureTheCaptureWrites)
{
    // The tolerance of each quality, in its worst frame: the mean error of a
    // colour value, and the share of values off by more than 24 (at the
    // lines' edges, where 4:2:0 colour shares one colour among four pixels).
    // A frame out of order, turned over or with red and blue swapped lies
    // far beyond them.
    struct Case {
        std::string quality;
        std::string size;
        std::vector<std::string> env;
        double meanError;
        double farShare;
        const char* stream;  // codec, pixel format
    } cases[] = {
        {"lossless", "97x61", {}, 0, 0, "h264,gbrp"},
        // The GL without pixel buffer objects: each frame read at once.
        {"lossless",
         "97x61",
         {"MESA_EXTENSION_OVERRIDE=-GL_ARB_pixel_buffer_object -GL_EXT_pixel_buffer_object",
          "MESA_GL_VERSION_OVERRIDE=3.0"},
         0,
         0,
         "h264,gbrp"},
        {"normal", "96x64", {}, 4.0, 0.015, "h264,yuv420p"},
        {"normal", "97x61", {}, 4.0, 0.015, "h264,yuv420p"},
        {"high", "96x64", {}, 4.0, 0.015, "h264,yuv420p"},
        {"small", "96x64", {}, 9.0, 0.04, "h264,yuv420p"},
    };
    std::vector<std::string> sizes;
    std::vector<Frames> captures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality + " at " + c.size + (c.env.empty() ? "" : " without pixel buffers"));
        size_t captured = 0;
        while (captured < sizes.size() && sizes[captured] != c.size)
            ++captured;
        if (captured == sizes.size()) {
            sizes.push_back(c.size);
            captures.push_back(Capture(c.size));
        }
        const Frames& drawn = captures[captured];
        ASSERT_EQ(drawn.rgb.size(), static_cast<size_t>(kFrames));

        const std::string video = dir + "/out.mp4";
        remove(video.c_str());
        PlayerResult r =
            RunPlayer(dir, {"--render", "out.mp4", "--fps", "20", "--size", c.size, "--quality", c.quality},
                      PlayerDisplay::kNone, c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("render: 40 frame(s) with their music written to out.mp4"), std::string::npos) << r.err;
        const std::string stream = Output(
            "ffprobe -v error -select_streams v -show_entries stream=codec_name,pix_fmt -of csv=p=0 '" + video + "'");
        EXPECT_EQ(stream, std::string(c.stream) + "\n");

        const Frames decoded = DecodedFrames(video, dir, drawn.width, drawn.height);
        ASSERT_EQ(decoded.rgb.size(), drawn.rgb.size()) << "every frame once, none added";
        Difference worst;
        for (size_t i = 0; i < drawn.rgb.size(); ++i) {
            if (c.meanError == 0) {
                ASSERT_EQ(decoded.rgb[i], drawn.rgb[i]) << "frame " << i;
                continue;
            }
            const Difference d = Compare(drawn.rgb[i], decoded.rgb[i]);
            worst.meanError = std::max(worst.meanError, d.meanError);
            worst.farShare = std::max(worst.farShare, d.farShare);
            worst.largest = std::max(worst.largest, d.largest);
        }
        EXPECT_LE(worst.meanError, c.meanError) << "the worst frame's mean error";
        EXPECT_LE(worst.farShare, c.farShare) << "the worst frame's far share (largest error " << worst.largest << ")";
        // A frame out of its place would be far from its neighbour's picture.
        if (c.meanError > 0) {
            const Difference shifted = Compare(drawn.rgb[10], decoded.rgb[11]);
            EXPECT_GT(shifted.meanError, c.meanError) << "frames 10 and 11 should differ more than the tolerance";
        }
    }
}

}  // namespace
