#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

namespace {

// A uniform opaque PNG texture.
bool WriteFlatPng(const std::string& path, int size, const unsigned char rgb[3])
{
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = rgb[0];
        pixels[i + 1] = rgb[1];
        pixels[i + 2] = rgb[2];
        pixels[i + 3] = 255;
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = size;
    png.height = size;
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool Near(const unsigned char* p, const int want[3], int tol)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - want[c]) > tol) return false;
    return true;
}

double Share(const RgbImage& im, const int want[3], int tol)
{
    int hit = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            hit += Near(im.At(x, y), want, tol);
    return static_cast<double>(hit) / (im.width * im.height);
}

// The three types one after another, then together, played by the player.
TEST(QuadricCaptureTest, ThreeTypesThroughThePlayer)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    const unsigned char wall[3] = {20, 40, 60};
    const unsigned char chrome[3] = {180, 200, 230};
    const unsigned char glow[3] = {200, 120, 40};
    ASSERT_TRUE(WriteFlatPng(dir + "/wall.png", 32, wall));
    ASSERT_TRUE(WriteFlatPng(dir + "/chrome.png", 32, chrome));
    ASSERT_TRUE(WriteFlatPng(dir + "/glow.png", 32, glow));

    const char* lines[] = {
        "windowtitle \"Quadrics\"",
        "windowsize 800, 600",
        "duration 5000",
        "loadtexture \"wall.png\" \"wall\" yes yes no",
        "loadtexture \"chrome.png\" \"chrome\" yes yes no",
        "loadtexture \"glow.png\" \"glow\" yes yes no",
        "declare \"Clear\" \"bg\"",
        "declare \"TunnelFlight\" \"tunnel\"",
        "declare \"TorusRing\" \"rings\"",
        "declare \"Cilindros\" \"ball\"",
        "setup bg \"colorR\" 0.5",
        "setup bg \"colorG\" 0.5",
        "setup bg \"colorB\" 0.5",
        "setup tunnel \"outertexture\" \"wall\"",
        "setup rings \"texture\" \"chrome\"",
        "setup rings \"speedstart\" 1000",
        "setup rings \"speeddiff\" 300",
        "setup ball \"texture\" \"glow\"",
        "setup ball \"alpha\" 0.5",
        "show 0 bg 0",
        "show 0 tunnel 10",
        "hide 1000 tunnel",
        "show 1000 rings 20",
        "hide 2000 rings",
        "show 2000 ball 30",
        "command 2500 ball \"alpha\" 0",
        "command 3000 ball \"alpha\" 0.5",
        "show 4000 tunnel 10",
        "show 4000 rings 20",
        "command 4000 bg \"colorR\" 0",
        "command 4000 bg \"colorG\" 0",
        "command 4000 bg \"colorB\" 0",
    };
    std::string script;
    for (const char* l : lines)
        script += std::string(l) + "\r\n";
    WriteTextFile(dir + "/script.txt", script);

    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--fps", "50", "--frames", "600,1600,2700,3600,4600"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;

    RgbImage tunnel, rings, paused, ball, all;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-600.png", &tunnel));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-1600.png", &rings));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-2700.png", &paused));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-3600.png", &ball));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-4600.png", &all));
    ASSERT_EQ(tunnel.width, 800);
    ASSERT_EQ(tunnel.height, 600);

    // The tube's walls fill the view, four copies added at 0.8 onto the
    // grey background: 128 + 3.2 x wall, saturating.
    const int wallsOnGrey[3] = {192, 255, 255};
    EXPECT_GT(Share(tunnel, wallsOnGrey, 4), 0.9);

    // The rings over the grey background, their dark copy behind them.
    const int grey[3] = {128, 128, 128}, shadow[3] = {51, 51, 51};
    EXPECT_GT(Share(rings, grey, 2), 0.2);
    EXPECT_GT(Share(rings, shadow, 1), 0.01);
    EXPECT_LT(Share(rings, grey, 2) + Share(rings, shadow, 1), 0.8);

    // Alpha 0: the ball draws nothing; the background alone.
    EXPECT_DOUBLE_EQ(Share(paused, grey, 0), 1.0);
    // Alpha 0.5 again: a cone seen from the side is crossed twice, so it
    // adds its texture once over the grey (128 + 2 x 0.5 x glow, saturating).
    const int cone[3] = {255, 248, 168};
    EXPECT_GT(Share(ball, cone, 3), 0.05);
    EXPECT_GT(Share(ball, grey, 0), 0.5);

    // All three over black at the end: tube walls around the rings.
    const int walls[3] = {64, 128, 192};
    EXPECT_LT(Share(all, grey, 2), 0.01);
    EXPECT_GT(Share(all, walls, 4), 0.2);
}

}  // namespace
