// The sample demo's Windows program, with its pack inside, captured under
// Wine at a dozen times across its parts: each frame as the Linux player
// draws it, and the music the same. Where pixels differ it is the depth
// buffer: the Linux capture draws offscreen with the 16 bits the window asks
// for, Wine's window (like Windows drivers) gives more, so lines drawn on a
// face at the same depth come out ahead of it in other places.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/player_run.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/temp_folder.h"
#include "tests/windows/wine_run.h"

namespace {

// From the fade-in to the end title, every scene type on the way; all on
// the clock of 8 frames a second.
const std::vector<int> kTimes = {500, 6000, 17000, 18000, 24500, 34000, 42000, 50000, 64000, 72000, 110000, 133500};
const double kMostPixelsDiffering = 0.02;

std::string TimesArgument()
{
    std::string s;
    for (int t : kTimes)
        s += (s.empty() ? "" : ",") + std::to_string(t);
    return s;
}

struct FrameDifference {
    double fraction = 1;  // of the pixels that differ in any channel
    int largest = 255;    // the largest difference of a channel
};

FrameDifference Compare(const RgbImage& a, const RgbImage& b)
{
    FrameDifference d;
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return d;
    size_t differing = 0;
    d.largest = 0;
    for (size_t p = 0; p < a.rgb.size(); p += 3) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) {
            const int delta = std::abs(static_cast<int>(a.rgb[p + c]) - static_cast<int>(b.rgb[p + c]));
            if (delta > d.largest) d.largest = delta;
            differs = differs || delta != 0;
        }
        if (differs) ++differing;
    }
    const size_t pixels = a.rgb.size() / 3;
    d.fraction = static_cast<double>(differing) / static_cast<double>(pixels);
    return d;
}

// The 16-bit samples after the 44-byte header the capture writes.
std::vector<int16_t> Samples(const std::vector<uint8_t>& wav)
{
    std::vector<int16_t> s;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        s.push_back(static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)));
    return s;
}

class WindowsDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = WineMissing();
        if (!missing.empty()) SKIP_OR_FAIL_IN_CI(missing);
    }
};

TEST_F(WindowsDemo, CapturedFramesAndMusicMatchTheLinuxPlayers)
{
    const std::string demo = std::string(QUORVEX_BINARY_DIR) + "/demo";
    ASSERT_TRUE(FileExists(demo + "/data.pak")) << "the sample demo is not built";
    const TempFolder linuxFolder, windowsFolder, emptyFolder;
    const std::string& onLinux = linuxFolder.Path();
    const std::string& onWindows = windowsFolder.Path();
    const std::string& empty = emptyFolder.Path();

    PlayerResult l = RunPlayer(demo, {"--capture", onLinux, "--fps", "8", "--frames", TimesArgument()});
    ASSERT_EQ(l.status, 0) << l.err;
    // The program needs nothing beside it: it runs from an empty folder.
    WineResult w = RunWine(empty, WindowsProgram("demo/quorvex-demo.exe"),
                           {"--capture", WindowsPath(onWindows), "--fps", "8", "--frames", TimesArgument()});
    ASSERT_EQ(w.status, 0) << w.err;

    for (int t : kTimes) {
        SCOPED_TRACE("frame at " + std::to_string(t) + " ms");
        RgbImage a;
        RgbImage b;
        const std::string name = "/frame-" + std::to_string(t) + ".png";
        ASSERT_TRUE(ReadPng(onLinux + name, &a));
        ASSERT_TRUE(ReadPng(onWindows + name, &b));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        const FrameDifference d = Compare(a, b);
        std::printf("frame %6d ms: %.4f%% of the pixels differ, by at most %d\n", t, 100 * d.fraction, d.largest);
        EXPECT_LE(d.fraction, kMostPixelsDiffering);
    }

    const std::vector<int16_t> a = Samples(ReadFileBytes(onLinux + "/audio.wav"));
    const std::vector<int16_t> b = Samples(ReadFileBytes(onWindows + "/audio.wav"));
    ASSERT_GT(a.size(), 44100u * 2 * 100) << "the music covers the demo";
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    int largest = 0;
    double power = 0;
    double error = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(a[i] - b[i]);
        if (delta != 0) ++differing;
        if (delta > largest) largest = delta;
        power += static_cast<double>(a[i]) * a[i];
        error += static_cast<double>(delta) * delta;
    }
    std::printf("music: %zu of %zu samples differ, by at most %d; error %.2e of the power\n", differing, a.size(),
                largest, power > 0 ? error / power : 0.0);
    // The same decoders and mixer on both: at most a rounding apart.
    EXPECT_LE(largest, 2);
    EXPECT_LE(error, power * 1e-8);
}

}  // namespace
