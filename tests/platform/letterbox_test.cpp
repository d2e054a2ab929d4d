#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/disc_demo.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

void ExpectNear(const Box& got, const Box& want, int tol, const std::string& what)
{
    EXPECT_NEAR(got.left, want.left, tol) << what << ": " << got;
    EXPECT_NEAR(got.top, want.top, tol) << what << ": " << got;
    EXPECT_NEAR(got.width, want.width, tol) << what << ": " << got;
    EXPECT_NEAR(got.height, want.height, tol) << what << ": " << got;
}

// An 800 x 600 demo captured at other sizes: the picture keeps 4:3 between
// black bars, so the disc stays round; --stretch fills the frame as before.
TEST(LetterboxTest, ACircleStaysRoundAtEveryCaptureSize)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    ASSERT_TRUE(WriteDiscDemo(dir, 200));
    struct Case {
        std::vector<std::string> args;
        int width, height;  // of the frame
        Box picture, disc;  // from the top-left
    } cases[] = {
        {{}, 800, 600, {0, 0, 800, 600}, {200, 100, 400, 400}},
        {{"--size", "1920x1080"}, 1920, 1080, {240, 0, 1440, 1080}, {600, 180, 720, 720}},
        {{"--size", "600x800"}, 600, 800, {0, 175, 600, 450}, {150, 250, 300, 300}},
        {{"--size", "1920x1080", "--stretch"}, 1920, 1080, {0, 0, 1920, 1080}, {480, 180, 960, 720}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string out = "out" + std::to_string(n++);
        std::vector<std::string> args = {"--capture", out, "--frames", "100"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string what = c.args.empty() ? "the script's size" : c.args[1] + (c.args.size() > 2 ? " --stretch" : "");
        PlayerResult r = RunPlayer(dir, args);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        RgbImage frame;
        ASSERT_TRUE(ReadPng(dir + "/" + out + "/frame-100.png", &frame)) << what;
        ASSERT_EQ(frame.width, c.width) << what;
        ASSERT_EQ(frame.height, c.height) << what;
        const Box picture = PictureIn(frame, 0);
        ExpectNear(picture, c.picture, 0, what + ", picture");
        // Bars pure black: not a pixel of the background or the disc.
        EXPECT_EQ(LitOutside(frame, c.picture, 0), 0) << what;
        const Box disc = DiscIn(frame);
        ExpectNear(disc, c.disc, 2, what + ", disc");
        // The picture's edges are the background all round.
        const unsigned char* corner = frame.At(c.picture.left, c.picture.top + c.picture.height - 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(corner[k], kDiscBackground[k], 1) << what;
    }
}

bool HaveFfmpeg() { return system("ffmpeg -version >/dev/null 2>&1") == 0; }

// The video has the bars too (H.264 keeps black within a few levels).
TEST(LetterboxTest, RenderAt16By9KeepsTheCircleRound)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    TempFolder temp;
    const std::string& dir = temp.Path();
    ASSERT_TRUE(WriteDiscDemo(dir, 500));
    PlayerResult r = RunPlayer(dir, {"--render", "out.mp4", "--fps", "10", "--size", "1280x720"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string grab =
        "ffmpeg -loglevel error -y -ss 0.25 -i '" + dir + "/out.mp4' -frames:v 1 '" + dir + "/f.png'";
    ASSERT_EQ(system(grab.c_str()), 0);
    RgbImage frame;
    ASSERT_TRUE(ReadPng(dir + "/f.png", &frame));
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // 4:3 in 16:9: 960 x 720 in the middle, the disc 480 across.
    ExpectNear(PictureIn(frame, 24), {160, 0, 960, 720}, 2, "picture");
    EXPECT_EQ(LitOutside(frame, {158, 0, 964, 720}, 24), 0);
    ExpectNear(DiscIn(frame), {400, 120, 480, 480}, 3, "disc");
}

}  // namespace
