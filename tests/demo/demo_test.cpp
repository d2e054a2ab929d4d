/*
 * Runs the built sample demo and checks four things: the demo folder holds only data.pak (ignoring
 * "capture" and "demo.mp4"), the player's --check run exits 0 with nothing on stderr, a capture
 * run writes 800 x 600 frames that rise from dark to a bright picture, and the run writes a stereo
 * 44100 Hz audio.wav of the expected length with audible sound. Each test skips when data.pak is
 * absent.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

// The sample demo as the build leaves it: build/demo holding data.pak alone.
namespace {

const std::string kDemo = std::string(QUORVEX_BINARY_DIR) + "/demo";

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // "capture" and "demo.mp4" are left out of the listing, so only other stray files
            // break the single-entry check.
            if (n != "." && n != ".." && n != "capture" && n != "demo.mp4") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

double MeanBrightness(const RgbImage& image)
{
    double sum = 0;
    for (unsigned char c : image.rgb)
        sum += c;
    // Averages all three channels over all pixels together, giving a value from 0 to 255.
    return sum / image.rgb.size();
}

class SampleDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FileExists(kDemo + "/data.pak")) GTEST_SKIP() << "the sample demo is not built (QUORVEX_BUILD_DEMO=OFF)";
    }
};

TEST_F(SampleDemo, FolderHoldsThePackAlone) { EXPECT_EQ(Entries(kDemo), std::vector<std::string>{"data.pak"}); }

TEST_F(SampleDemo, ScriptChecksClean)
{
    PlayerResult r = RunPlayer(kDemo, {"--check"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(SampleDemo, PlaysFromThePackAndSounds)
{
    TempFolder temp;
    const std::string& out = temp.Path();
    PlayerResult r = RunPlayer(kDemo, {"--capture", out, "--fps", "30", "--frames", "500,6000,17000"});
    ASSERT_EQ(r.status, 0) << r.err;

    RgbImage fadingIn, logo, trail;
    ASSERT_TRUE(ReadPng(out + "/frame-500.png", &fadingIn));
    ASSERT_TRUE(ReadPng(out + "/frame-6000.png", &logo));
    ASSERT_TRUE(ReadPng(out + "/frame-17000.png", &trail));
    EXPECT_EQ(logo.width, 800);
    EXPECT_EQ(logo.height, 600);
    // Out of black at first, then the full picture.
    EXPECT_LT(MeanBrightness(fadingIn), 0.5 * MeanBrightness(logo));
    EXPECT_GT(MeanBrightness(logo), 40);
    EXPECT_GT(MeanBrightness(trail), 40);

    SF_INFO info = {};
    SNDFILE* wav = sf_open((out + "/audio.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    // At 44.1 samples per millisecond, 17000 ms gives 749700 frames, and one 33 ms step adds 1455
    // (33 * 441 / 10 = 1455.3, with the fraction dropped), 751155 in all.
    EXPECT_EQ(info.frames, 17000 * 441 / 10 + 33 * 441 / 10);  // up to the frame after the last
    std::vector<short> samples(static_cast<size_t>(info.frames) * 2);
    sf_readf_short(wav, samples.data(), info.frames);
    sf_close(wav);
    double energy = 0;
    // Sums the squares of the second half only; the root of their mean is the RMS level checked
    // below.
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        energy += double(samples[i]) * samples[i];
    const size_t counted = samples.size() / 2;       // the second half
    EXPECT_GT(std::sqrt(energy / counted), 1000.0);  // the module is audible
}

}  // namespace
