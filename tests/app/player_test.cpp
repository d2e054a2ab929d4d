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
