/*
 * Runs the real player as a child process on a script.txt written into a temporary folder, then
 * checks either the PNG frames it captured or what it wrote to its error stream. Each test writes
 * the script with CR LF line ends, runs RunPlayer with its arguments and asserts the exit status
 * before reading any output. ExpectFrame reads one captured frame and counts every pixel that
 * strays from an expected colour, so one call checks a whole frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

// Scripts played by the real player: captured frames and --check output.
namespace {

struct Rgb {
    int r, g, b;
};

// Every pixel of the frame at `time` must be `want` (within one level).
void ExpectFrame(const std::string& dir, int time, Rgb want)
{
    RgbImage image;
    // The name must match the folder given to --capture: with "out" and time 250 this reads dir +
    // "/out/frame-250.png", so every time checked here has to be in the --frames list.
    std::string path = dir + "/out/frame-" + std::to_string(time) + ".png";
    // An ASSERT in a helper returns from the helper only; the calling test goes on to its next
    // frame.
    ASSERT_TRUE(ReadPng(path, &image)) << path;
    int wrong = 0;
    Rgb first{-1, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            // One level of slack absorbs rounding: a channel at 0.5 is 127.5 and may come out as
            // 127 or 128.
            if (std::abs(p[0] - want.r) > 1 || std::abs(p[1] - want.g) > 1 || std::abs(p[2] - want.b) > 1) {
                // The post-increment is zero only on the first mismatch, so first keeps the
                // earliest wrong pixel in row order.
                if (wrong++ == 0) first = {p[0], p[1], p[2]};
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "time " << time << ": first wrong pixel " << first.r << "," << first.g << "," << first.b;
}

TEST(ScriptPlayer, SlidingRedReachesTheCapturedFrames)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt",
                  "windowtitle \"Slide\"\r\n"
                  "windowsize 40 30\r\n"
                  "duration 2000\r\n"
                  "declare \"Clear\" \"bg\"\r\n"
                  "setup bg \"colorB\" 0.5\r\n"
                  "show 0 bg 0\r\n"
                  "slide 0 bg \"colorR\" 0 1 1000\r\n");
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "0,16,250,500,750,1000,1500"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A zero status does not rule out script errors, so the error stream is searched for them as
    // well.
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    // Shown by the first frame's events, so drawn from the next frame on.
    ExpectFrame(dir, 0, {0, 0, 0});
    // Red is elapsed over length times 255: 16 / 1000 × 255 = 4.08 gives 4, and 750 gives 191.25,
    // so 191; blue stays at 0.5 of 255.
    ExpectFrame(dir, 16, {4, 0, 128});
    ExpectFrame(dir, 250, {64, 0, 128});
    ExpectFrame(dir, 500, {128, 0, 128});
    ExpectFrame(dir, 750, {191, 0, 128});
    ExpectFrame(dir, 1000, {255, 0, 128});
    ExpectFrame(dir, 1500, {255, 0, 128});
}

TEST(ScriptPlayer, LayersOrderTheClearsAndCommandsSwitchTheColourBuffer)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt",
                  "windowsize 32 32\r\n"
                  "duration 3000\r\n"
                  "# declared first, drawn last: layer 2 is above layer 1\r\n"
                  "declare \"Clear\" \"top\"\r\n"
                  "declare \"Clear\" \"bottom\"\r\n"
                  "setup top \"colorB\" 1\r\n"
                  "setup bottom \"colorR\" 1\r\n"
                  "show 0 top 2\r\n"
                  "show 0 bottom 1\r\n"
                  "command 1000 top \"colorbuffer\" 0\r\n"
                  "command 2000 top \"colorbuffer\" 0.5\r\n");
    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--frames", "500,1000,1500,2000,2500"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectFrame(dir, 500, {0, 0, 255});
    // A command acts in the frame it fires in: the top clear leaves the colour alone.
    ExpectFrame(dir, 1000, {255, 0, 0});
    ExpectFrame(dir, 1500, {255, 0, 0});
    // A colourbuffer value of 0.5 counts as on again, so the blue top clear covers the red one
    // from 2000.
    ExpectFrame(dir, 2000, {0, 0, 255});
    ExpectFrame(dir, 2500, {0, 0, 255});
}

TEST(ScriptPlayer, CheckReportsEveryErrorAtOnce)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    WriteTextFile(dir + "/script.txt",
                  "# a faulty script\r\n"
                  "windowsize 800 abc\r\n"
                  "\r\n"
                  "declare \"Blob\" \"b\"\r\n"
                  "show 0 b 1\r\n"
                  "slide 0 b \"x\" 0 1\r\n"
                  "loadtexture \"none.png\" \"t\" yes no no\r\n"
                  "fullscreen 1\r\n"
                  "declare \"Clear\" \"ok\"\r\n"
                  "command 0 ok \"colorR\" 1\r\n");
    PlayerResult r = RunPlayer(dir, {"--check"});
    // Any finding makes --check end with status 1.
    EXPECT_EQ(r.status, 1);
    // The list of types runs from the first registered to the last.
    const std::string typesFrom = "script.txt:4: the scene types are Clear, FxRenderTexture, ";
    size_t from = r.err.find(typesFrom);
    // Searched from the prefix on; the 12 below is the length of "Quad, Fader\n", so the replace
    // swallows the whole line, whose middle depends on the registered types.
    size_t to = r.err.find("Quad, Fader\n", from);
    ASSERT_NE(from, std::string::npos) << r.err;
    ASSERT_NE(to, std::string::npos) << r.err;
    r.err.replace(from, to + 12 - from, "<types>\n");
    // Each finding says its line once; the lines naming "b" say nothing more
    // than the declare that failed.
    EXPECT_EQ(r.err,
              "script.txt: no \"duration\" line: the duration is 0 and the demo ends at once\n"
              "script.txt:2: Expected INTEGER parameter 1 (abc)\n"
              "script.txt:4: No valid Scene type \"Blob\" found [inserting scene \"b\"]\n"
              "<types>\n"
              "script.txt:6: Parameter not found (5)\n"
              "script.txt:7: File not found (none.png)\n"
              "script.txt:8: Expected BOOLEAN parameter 0 (1)\n");

    WriteTextFile(dir + "/script.txt",
                  "windowsize 64 48\r\nduration 100\r\ndeclare \"Clear\" \"ok\"\r\nshow 0 ok 0\r\n");
    // The same folder is reused with a valid script: a clean check prints nothing and exits with
    // 0.
    PlayerResult clean = RunPlayer(dir, {"--check"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
}

}  // namespace
