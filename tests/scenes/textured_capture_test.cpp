#include <gtest/gtest.h>

#include <png.h>
#include <cstdio>

#include <algorithm>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "tests/support/player_run.h"
#include "tests/support/temp_folder.h"
#include "tools/demo-assets/image_writers.h"

namespace {

// The three texture formats the player reads, written as loose files.

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && written;
}

// Bottom-up (descriptor 0), as most TGA writers store it.
bool WriteTga(const std::string& path, int w, int h, const unsigned char rgb[3])
{
    std::vector<uint8_t> file(18, 0);
    file[2] = 2;
    Put16(&file[12], static_cast<uint32_t>(w));
    Put16(&file[14], static_cast<uint32_t>(h));
    file[16] = 24;
    for (int i = 0; i < w * h; ++i)
        file.insert(file.end(), {rgb[2], rgb[1], rgb[0]});
    return WriteBytes(path, file);
}

bool WriteJpeg(const std::string& path, int w, int h, const unsigned char rgb[3])
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), rgb, rgb + 3);
    const std::vector<uint8_t> file = EncodeJpeg(pixels, w, h, 95);
    return !file.empty() && WriteBytes(path, file);
}

// A soft white spark: opaque in the middle, transparent at the rim.
bool WriteSparkPng(const std::string& path, int size)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x - (size - 1) / 2.0f, dy = y - (size - 1) / 2.0f;
            float d = (dx * dx + dy * dy) / (size * size / 4.0f);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(d >= 1 ? 0 : 255 * (1 - d));
        }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = size;
    png.height = size;
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// Fraction of the pixels of a rectangle (x, y from the top-left) within
// tol of a colour.
double Share(const RgbImage& im, int x0, int y0, int x1, int y1, const int want[3], int tol)
{
    int hit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const unsigned char* p = im.At(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(p[c] - want[c]) <= tol;
            hit += near;
        }
    return all ? static_cast<double>(hit) / all : 0;
}

// One script with all five 2D types and a TGA, a JPEG and a PNG texture,
// captured by the real player.
TEST(Scenes2DCaptureTest, AllFiveTypesThroughThePlayer)
{
    TempFolder temp;
    const std::string& dir = temp.Path();
    const unsigned char sky[3] = {40, 90, 200};
    const unsigned char logo[3] = {230, 200, 40};
    ASSERT_TRUE(WriteTga(dir + "/sky.tga", 64, 64, sky));
    ASSERT_TRUE(WriteJpeg(dir + "/logo.jpg", 64, 64, logo));
    ASSERT_TRUE(WriteSparkPng(dir + "/spark.png", 16));

    const char* lines[] = {
        "windowtitle \"2D scenes\"",
        "windowsize 800, 600",
        "duration 2000",
        "loadtexture \"sky.tga\" \"sky\" yes no no",
        "loadtexture \"logo.jpg\" \"logo\" yes no no",
        "loadtexture \"spark.png\" \"spark\" yes no no",
        "declare \"Clear\" \"clear\"",
        "declare \"Quad\" \"backdrop\"",
        "declare \"FxRenderTexture\" \"helper\"",
        "declare \"GreetsQuad\" \"greets\"",
        "declare \"Dust\" \"dust\"",
        "declare \"FxRenderTexture\" \"blur\"",
        "declare \"Fader\" \"fade\"",
        "setup backdrop \"texture\" \"sky\"",
        "setup helper \"type\" \"helper\"",
        "setup greets \"texture\" \"logo\"",
        "setup greets \"goin\" 0.25",
        "setup dust \"flareTexture\" \"spark\"",
        "setup blur \"type\" \"motionblur\"",
        "setup blur \"motionbluralpha\" 0.5",
        "show 0 clear 0",
        "show 0 backdrop 10",
        "show 0 helper 20",
        "show 0 greets 30",
        "show 0 dust 40",
        "show 0 blur 50",
        "show 0 fade 60",
        "slide 0 fade \"value\" 0 1 1000",
    };
    std::string script;
    for (const char* l : lines)
        script += std::string(l) + "\r\n";
    WriteTextFile(dir + "/script.txt", script);

    PlayerResult r = RunPlayer(dir, {"--capture", "out", "--fps", "50", "--frames", "0,600,1400"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Progress lines only: no script, texture or scene message.
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Invalid"), std::string::npos) << r.err;

    RgbImage first, mid, late;
    ASSERT_TRUE(ReadPng(dir + "/out/frame-0.png", &first));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-600.png", &mid));
    ASSERT_TRUE(ReadPng(dir + "/out/frame-1400.png", &late));
    ASSERT_EQ(late.width, 800);
    ASSERT_EQ(late.height, 600);

    const int black[3] = {0, 0, 0};
    const int skyC[3] = {40, 90, 200};
    const int logoC[3] = {230, 200, 40};
    const int logoFaded[3] = {138, 120, 24};  // the Fader at "value" 0.6
    // Frame 0: the Fader starts at "value" 0, opaque black.
    EXPECT_DOUBLE_EQ(Share(first, 0, 0, 800, 600, black, 0), 1.0);
    // By 1400 the fade is over. The logo fills the window's upper three
    // quarters (the square stretched by the motion blur); its hidden bottom
    // quarter shows the sky, out to the corners outside the square.
    EXPECT_GT(Share(late, 20, 20, 780, 420, logoC, 12), 0.95);
    EXPECT_GT(Share(late, 20, 470, 780, 580, skyC, 12), 0.95);
    // The PNG sparks fly over the logo: whiter than it anywhere.
    int sparks = 0;
    for (int y = 20; y < 420; ++y)
        for (int x = 20; x < 780; ++x)
            sparks += late.At(x, y)[2] > 120;
    EXPECT_GT(sparks, 20);
    // At 600 the Fader lets 60 % through.
    EXPECT_GT(Share(mid, 20, 20, 780, 420, logoFaded, 12), 0.95);
}

}  // namespace
