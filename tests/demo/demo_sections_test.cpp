#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"

// One capture of the packed sample demo, a frame from each part, each
// checked for what its scene type puts on the screen.
namespace {

const std::string kDemo = std::string(QUORVEX_BINARY_DIR) + "/demo";

struct Box {
    int x0, y0, x1, y1;
};
const Box kWhole{0, 0, 800, 600};

using Pixel = std::function<bool(int r, int g, int b)>;

double Fraction(const RgbImage& image, const Pixel& test, Box box = kWhole)
{
    int hits = 0, total = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++total) {
            const unsigned char* p = image.At(x, y);
            if (test(p[0], p[1], p[2])) ++hits;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}

double Mean(const RgbImage& image, int channel)
{
    double sum = 0;
    for (size_t i = channel; i < image.rgb.size(); i += 3)
        sum += image.rgb[i];
    const size_t pixels = image.rgb.size() / 3;
    return sum / pixels;
}

// Share of pixels with a sharp step in brightness to their right neighbour:
// text and outlines have many, plasma and glows almost none.
double Edges(const RgbImage& image, Box box)
{
    int hits = 0, total = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x + 1 < box.x1; ++x, ++total) {
            const unsigned char* a = image.At(x, y);
            const unsigned char* b = image.At(x + 1, y);
            int step = std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2])) / 3;
            if (step > 60) ++hits;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}

double Brightness(const RgbImage& image) { return (Mean(image, 0) + Mean(image, 1) + Mean(image, 2)) / 3; }

const Pixel kLit = [](int r, int g, int b) { return std::max({r, g, b}) > 60; };
const Pixel kNearWhite = [](int r, int g, int b) { return std::min({r, g, b}) > 215; };
const Pixel kDark = [](int r, int g, int b) { return std::max({r, g, b}) < 40; };
// TorusRing's shadow copies: flat unlit grey 0.2.
const Pixel kShadowGrey = [](int r, int g, int b) {
    return std::abs(r - 51) <= 3 && std::abs(g - 51) <= 3 && std::abs(b - 51) <= 3;
};
// The landscape's grid lines are the only large areas with more green than
// red: the sunset, plasma and logo palettes run from violet to amber.
const Pixel kTeal = [](int r, int g, int) { return g > r + 25; };
// Lit windows of the city's facades.
const Pixel kAmber = [](int r, int g, int b) { return r > 150 && g > 90 && r > b + 70; };
const Pixel kRed = [](int r, int g, int b) { return r > g + 60 && r > b + 20; };

struct Frames {
    std::string folder;
    RgbImage At(int ms) const
    {
        RgbImage image;
        EXPECT_TRUE(ReadPng(folder + "/frame-" + std::to_string(ms) + ".png", &image)) << ms;
        if (image.width != 800 || image.height != 600) {
            ADD_FAILURE() << "frame " << ms << " is " << image.width << " x " << image.height;
            image.width = 800;
            image.height = 600;
            image.rgb.assign(800 * 600 * 3, 0);
        }
        return image;
    }
};

// One part of the demo and what a frame of it must show.
struct Part {
    const char* name;
    std::function<void(const Frames&)> check;
};

const Part kParts[] = {
    {"theme A: the plasma square trailed over the window",
     [](const Frames& f) {
         // FxRenderTexture stretches the square over the whole window: no
         // corner is left dark.
         RgbImage image = f.At(18000);
         for (Box corner : {Box{0, 0, 200, 150}, Box{600, 0, 800, 150}, Box{0, 450, 200, 600}, Box{600, 450, 800, 600}})
             EXPECT_GT(Fraction(image, kLit, corner), 0.7);
     }},
    {"theme A': chrome rings casting their grey shadow",
     [](const Frames& f) {
         RgbImage image = f.At(24500);
         double shadow = Fraction(image, kShadowGrey);
         std::printf("rings: shadow grey %.4f, lit %.3f\n", shadow, Fraction(image, kLit));
         EXPECT_GT(shadow, 0.01);
         EXPECT_GT(Fraction(image, kLit, Box{250, 150, 550, 450}), 0.3) << "lit rings in the middle";
     }},
    {"drive: the tunnel fills the window with blue light",
     [](const Frames& f) {
         RgbImage image = f.At(34000);
         std::printf("tunnel: lit %.3f, blue %.1f red %.1f\n", Fraction(image, kLit), Mean(image, 2), Mean(image, 0));
         EXPECT_GT(Fraction(image, kLit), 0.3);
         EXPECT_GT(Mean(image, 2), Mean(image, 0) + 20);
     }},
    {"drive': the spiky ball opens in the tunnel",
     [](const Frames& f) {
         const Box middle{250, 150, 550, 450};
         double before = Fraction(f.At(34000), kNearWhite, middle);
         double after = Fraction(f.At(42000), kNearWhite, middle);
         std::printf("ball: near white in the middle %.4f before, %.4f with the cones\n", before, after);
         EXPECT_GT(after, 0.03);
         EXPECT_GT(after, 3 * before);
     }},
    {"breakdown: greetings over the plasma",
     [](const Frames& f) {
         // Lines of outlined letters over the plasma that the theme showed soft.
         RgbImage greets = f.At(50000);
         const Box middle{100, 0, 700, 600};
         double text = Edges(greets, middle), none = Edges(f.At(18000), middle);
         std::printf("greets: sharp steps %.4f, in the plasma square %.4f\n", text, none);
         EXPECT_GT(text, 0.002);
         EXPECT_GT(text, 5 * none);
         EXPECT_GT(Mean(greets, 2), Mean(greets, 1)) << "the first lines are blue and violet";
     }},
    {"landscape': the grid rolls in the lower right corner",
     [](const Frames& f) {
         const Box lowerRight{400, 300, 800, 600};
         double grid = Fraction(f.At(64000), kTeal, lowerRight);
         double none = Fraction(f.At(50000), kTeal, lowerRight);
         std::printf("landscape: teal %.4f lower right, %.4f before it\n", grid, none);
         EXPECT_GT(grid, 0.01);
         EXPECT_GT(grid, 5 * none);
     }},
    {"theme B: the city's lit windows and coloured blocks",
     [](const Frames& f) {
         RgbImage image = f.At(80000);
         std::printf("city: lit %.3f, amber %.4f\n", Fraction(image, kLit), Fraction(image, kAmber));
         EXPECT_GT(Fraction(image, kLit), 0.2);
         EXPECT_GT(Fraction(image, kAmber), 0.0005);
     }},
    {"helix': the spinning top and its flares on a dark sky",
     [](const Frames& f) {
         RgbImage image = f.At(110000);
         double flares = Fraction(image, kNearWhite), dark = Fraction(image, kDark), red = Fraction(image, kRed);
         std::printf("top: near white %.4f, dark %.3f, red %.4f\n", flares, dark, red);
         EXPECT_GT(flares, 0.0005);
         EXPECT_GT(dark, 0.3);
         EXPECT_GT(red, 0.01) << "the sunset chrome of the top";
     }},
    {"outro and ending: the title, then black",
     [](const Frames& f) {
         RgbImage title = f.At(126000), end = f.At(133500);
         EXPECT_GT(Brightness(title), 40);
         EXPECT_LT(Brightness(end), 0.25 * Brightness(title));
     }},
};

TEST(SampleDemoSections, EveryPartShowsItsSceneTypes)
{
    if (!FileExists(kDemo + "/data.pak")) GTEST_SKIP() << "the sample demo is not built (QUORVEX_BUILD_DEMO=OFF)";
    TempFolder temp;
    Frames frames{temp.Path()};
    // One capture for all parts; 8 frames a second keeps it short, and every
    // listed time is on that clock.
    PlayerResult r = RunPlayer(kDemo, {"--capture", frames.folder, "--fps", "8", "--frames",
                                       "18000,24500,34000,42000,50000,64000,80000,110000,126000,133500"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const Part& part : kParts) {
        SCOPED_TRACE(part.name);
        part.check(frames);
    }
}

}  // namespace
