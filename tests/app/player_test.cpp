#include <gtest/gtest.h>

#include <dirent.h>

#include "tests/support/player_run.h"

namespace {

int CountFrames(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).rfind("frame-", 0) == 0) ++n;
        }
        closedir(d);
    }
    return n;
}

TEST(PlayerTest, EmptyFolderOpensAndClosesAtOnce)
{
    std::string dir = MakeTempFolder();
    PlayerResult r = RunPlayer(dir, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(PlayerTest, CaptureOfAnEmptyFolderDrawsNothingAndSaysSo)
{
    std::string dir = MakeTempFolder();
    PlayerResult r = RunPlayer(dir, {"--capture", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("nothing to draw"), std::string::npos) << r.err;
    EXPECT_EQ(CountFrames(dir + "/out"), 0);
}

TEST(PlayerTest, CaptureIntoAFolderThatCannotBeMadeFailsAtOnce)
{
    std::string dir = MakeTempFolder();
    WriteTextFile(dir + "/script.txt", "duration 100000\r\n");
    PlayerResult r = RunPlayer(dir, {"--capture", "no/such/folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("capture: cannot create no/such/folder"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("frame 30 of"), std::string::npos) << "it should not play on";
}

TEST(PlayerTest, MusicWithAnAbsurdSampleRateIsNamedAndSkipped)
{
    // A 16-bit mono WAV whose header claims 1442849314 Hz.
    std::string wav = "RIFF";
    auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&wav](uint32_t v) {
        for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t rate = 1442849314u, dataBytes = 775;
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) wav.push_back(static_cast<char>(i * 7));

    std::string dir = MakeTempFolder();
    WriteTextFile(dir + "/bad.wav", wav);
    WriteTextFile(dir + "/script.txt", "windowsize 64, 64\r\nduration 200\r\nmusic \"bad.wav\" no\r\n");
    PlayerResult r = RunPlayer(dir, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("quorvex: music bad.wav: a sample rate of 1442849314 Hz is outside 1000 to 768000 Hz"),
              std::string::npos)
        << r.err;
}

TEST(PlayerTest, HelpAndBadOptions)
{
    std::string dir = MakeTempFolder();
    EXPECT_EQ(RunPlayer(dir, {"--help"}).status, 0);
    PlayerResult bad = RunPlayer(dir, {"--frobnicate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --frobnicate"), std::string::npos);
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--fps", "0"}).status, 2);
    EXPECT_EQ(RunPlayer(dir, {"--frames", "10"}).status, 2);   // needs --capture
    EXPECT_EQ(RunPlayer(dir, {"--capture", "out", "--frames", "10,x"}).status, 2);
}

}  // namespace
