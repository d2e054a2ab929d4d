// The generated textures: headers the player recognises, power-of-two sizes,
// and pictures that look as the scenes need them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "tests/tools/demo-assets/generated_assets.h"

namespace {

enum class Kind { Tga, Jpeg, Png };

// A decoded picture as interleaved 8-bit channels; At(x, y, c) reads index (y * width + x) *
// channels + c, so on a 4-wide RGB image At(1, 2, 0) is byte 27.
struct Decoded {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // top row first
    int At(int x, int y, int c) const { return pixels[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

// Rows as a viewer shows them, or with `fileOrder` as stored, which is how
// the player takes them (it ignores the descriptor).
bool DecodeTga(const std::vector<uint8_t>& d, Decoded& out, bool fileOrder = false)
{
    if (d.size() < 18) return false;
    // Width and height are little-endian at 12 to 15, and byte 16 holds bits per pixel. The file
    // must be exactly the 18-byte header plus raw pixels, so an ID field, colour map or footer
    // changes the length and fails it: 256 x 256 at 24 bits is 196626 bytes. Bit 0x20 of byte 17
    // marks a top-left origin; without it the last stored row is the top one.
    out.width = d[12] | d[13] << 8;
    out.height = d[14] | d[15] << 8;
    out.channels = d[16] / 8;
    const size_t size = static_cast<size_t>(out.width) * out.height * out.channels;
    if (d.size() != 18 + size) return false;
    const bool topFirst = fileOrder || (d[17] & 0x20) != 0;
    out.pixels.resize(size);
    for (int y = 0; y < out.height; ++y) {
        int fileRow = topFirst ? y : out.height - 1 - y;
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = &d[18 + (static_cast<size_t>(fileRow) * out.width + x) * out.channels];
            uint8_t* q = &out.pixels[(static_cast<size_t>(y) * out.width + x) * out.channels];
            // Stored B G R (A) becomes R G B (A).
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            if (out.channels == 4) q[3] = p[3];
        }
    }
    return true;
}

bool DecodePng(const std::vector<uint8_t>& d, Decoded& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // libpng's simplified API wants the struct zeroed and its version set before a read begins.
    if (!png_image_begin_read_from_memory(&image, d.data(), d.size())) return false;
    out.channels = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
    // Asks for RGBA when the source has alpha and RGB otherwise, whatever its stored layout;
    // PNG_IMAGE_SIZE then sizes the buffer for that format, and a row stride of 0 means rows
    // packed end to end.
    image.format = out.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

bool DecodeJpeg(const std::vector<uint8_t>& d, Decoded& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, d.data(), static_cast<unsigned long>(d.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.channels = cinfo.output_components;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline advances with each jpeg_read_scanlines call, so each row lands at its
        // own offset.
        JSAMPROW row = &out.pixels[static_cast<size_t>(cinfo.output_scanline) * out.width * out.channels];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

Decoded Decode(const std::string& name, Kind kind)
{
    Decoded out;
    const std::vector<uint8_t>& bytes = AssetBytes(name);
    // A failed decode is only a non-fatal expectation; the caller still gets whatever was filled
    // in, and its width or channel assertions stop it.
    bool ok = kind == Kind::Tga   ? DecodeTga(bytes, out)
              : kind == Kind::Png ? DecodePng(bytes, out)
                                  : DecodeJpeg(bytes, out);
    EXPECT_TRUE(ok) << name;
    return out;
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 51 & 50 is 50; zero and negatives are
// excluded first.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

struct TextureCase {
    const char* name;
    Kind kind;
    int width, height, bitsPerPixel;
    bool texture;  // loaded as a texture; false: read by a scene as data
};

// Expected size and depth for each file; only the 51 x 51 landscape modulator is read as data and
// so escapes the power-of-two check.
const TextureCase kTextures[] = {
    {"logo.tga", Kind::Tga, 512, 256, 32, true},        {"sunset.tga", Kind::Tga, 256, 256, 24, true},
    {"plasma.jpg", Kind::Jpeg, 512, 512, 24, true},     {"greets.png", Kind::Png, 512, 1024, 32, true},
    {"flare.png", Kind::Png, 64, 64, 32, true},         {"flare_sun.png", Kind::Png, 128, 128, 24, true},
    {"env_sunset.jpg", Kind::Jpeg, 256, 256, 24, true}, {"env_ice.jpg", Kind::Jpeg, 256, 256, 24, true},
    {"tunnel.jpg", Kind::Jpeg, 256, 2048, 24, true},    {"cone.jpg", Kind::Jpeg, 128, 128, 24, true},
    {"landgrid.jpg", Kind::Jpeg, 256, 256, 24, true},   {"facade.jpg", Kind::Jpeg, 128, 128, 24, true},
    {"pavement.jpg", Kind::Jpeg, 256, 256, 24, true},   {"landscape_modulator.jpg", Kind::Jpeg, 51, 51, 24, false},
};

TEST(GeneratedTextures, HeadersAreThoseThePlayerRecognises)
{
    for (const TextureCase& t : kTextures) {
        SCOPED_TRACE(t.name);
        const std::vector<uint8_t>& d = AssetBytes(t.name);
        // 33 bytes cover a PNG signature and a complete IHDR chunk (8 + 4 + 4 + 13 + 4), more than
        // the JPEG and TGA checks read.
        ASSERT_GE(d.size(), 33u);
        switch (t.kind) {
            case Kind::Jpeg: {
                // A JFIF segment first: FF D8 FF E0, then "JFIF" at bytes 6 to 9.
                const uint8_t soi[] = {0xFF, 0xD8, 0xFF, 0xE0};
                // Bytes 4 and 5 are the APP0 segment length, which puts the JFIF identifier at
                // byte 6.
                EXPECT_EQ(0, std::memcmp(d.data(), soi, 4));
                EXPECT_EQ(0, std::memcmp(d.data() + 6, "JFIF", 4));
                break;
            }
            case Kind::Tga: {
                // Uncompressed true colour, no ID field, no colour map, origin 0.
                const uint8_t head[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
                EXPECT_EQ(0, std::memcmp(d.data(), head, 12));
                // Byte 16 is bits per pixel; the low four bits of byte 17 count alpha bits, 8 for
                // 32-bit files and 0 for 24-bit.
                EXPECT_EQ(t.bitsPerPixel, d[16]);
                EXPECT_EQ(t.bitsPerPixel == 32 ? 8 : 0, d[17] & 0x0F) << "alpha bits";
                break;
            }
            case Kind::Png: {
                const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
                EXPECT_EQ(0, std::memcmp(d.data(), sig, 8));
                // The player reads 8-bit RGB or RGBA rows as stored.
                EXPECT_EQ(8, d[24]) << "bit depth";
                // IHDR puts bit depth at byte 24 and colour type at 25: 6 is RGBA, 2 is RGB.
                EXPECT_EQ(t.bitsPerPixel == 32 ? 6 : 2, d[25]) << "colour type";
                break;
            }
        }
        Decoded img = Decode(t.name, t.kind);
        EXPECT_EQ(t.width, img.width);
        EXPECT_EQ(t.height, img.height);
        EXPECT_EQ(t.bitsPerPixel / 8, img.channels);
        if (t.texture) {
            EXPECT_TRUE(PowerOfTwo(img.width) && PowerOfTwo(img.height)) << "mipmaps may be off";
        }
    }
}

TEST(GeneratedTextures, TgaRowsAreStoredTopRowFirst)
{
    // The player keeps a TGA's stored row order and draws row 0 at the top of a
    // quad, so the file must hold the sky first, the ground last.
    const std::vector<uint8_t>& d = AssetBytes("sunset.tga");
    ASSERT_GT(d.size(), 18u);
    EXPECT_NE(0, d[17] & 0x20) << "descriptor should say top-left origin";
    Decoded img;
    // Decoded in file order, so row y is the y-th stored row whatever the descriptor says.
    ASSERT_TRUE(DecodeTga(d, img, true));
    // Mean of R + G + B per pixel, on a 0 to 765 scale.
    auto rowBrightness = [&](int y) {
        double sum = 0;
        for (int x = 0; x < img.width; ++x)
            sum += img.At(x, y, 0) + img.At(x, y, 1) + img.At(x, y, 2);
        return sum / img.width;
    };
    EXPECT_LT(rowBrightness(4), 80.0) << "night sky at the top";
    EXPECT_GT(rowBrightness(146), 3 * rowBrightness(4)) << "bright horizon below it";
}

TEST(GeneratedTextures, FlareIsARoundGlowFadingToNothing)
{
    Decoded img = Decode("flare.png", Kind::Png);
    ASSERT_EQ(64, img.width);
    for (int i = 0; i < 64; ++i) {
        // Alpha must be 0 along all four borders.
        EXPECT_EQ(0, img.At(i, 0, 3));
        EXPECT_EQ(0, img.At(i, 63, 3));
        EXPECT_EQ(0, img.At(0, i, 3));
        EXPECT_EQ(0, img.At(63, i, 3));
    }
    EXPECT_GE(img.At(32, 32, 3), 240);
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(img.At(32, 32, c), 240) << "white core";
    // Opacity never rises outwards, in any of four directions.
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Steps outward from (32, 32) to radius 30 on each axis, allowing alpha to rise by at most 1
    // per step.
    for (const auto& dir : dirs) {
        int previous = 255;
        for (int r = 0; r < 31; ++r) {
            int a = img.At(32 + dir[0] * r, 32 + dir[1] * r, 3);
            EXPECT_LE(a, previous + 1);
            previous = a;
        }
    }
    // Round: the same opacity at the same distance along an axis and a diagonal.
    EXPECT_NEAR(img.At(32 + 14, 32, 3), img.At(32 + 10, 32 + 10, 3), 12);
}

double Brightness(const Decoded& img, int x, int y)
{
    // Mean of the three channels, on a 0 to 255 scale.
    return (img.At(x, y, 0) + img.At(x, y, 1) + img.At(x, y, 2)) / 3.0;
}

TEST(GeneratedTextures, SunFlareIsBrightInTheMiddleAndBlackAtTheRim)
{
    // Drawn additively on a square billboard: any light at the border would
    // show the square.
    Decoded img = Decode("flare_sun.png", Kind::Png);
    ASSERT_EQ(128, img.width);
    double rim = 0;
    for (int i = 0; i < 128; ++i)
        rim = std::max(
            {rim, Brightness(img, i, 0), Brightness(img, i, 127), Brightness(img, 0, i), Brightness(img, 127, i)});
    EXPECT_LT(rim, 3.0);
    EXPECT_GT(Brightness(img, 64, 64), 240.0);
    // Warm halo: more red than blue half way out, off the horizontal streak.
    EXPECT_GT(img.At(64, 52, 0), img.At(64, 52, 2));
}

TEST(GeneratedTextures, SphereMapsShowAGridFloorBelowASmoothSky)
{
    // Row 0 is t = 0, reflections pointing down: the floor's grid lines make
    // the upper rows busy, the sky in the lower rows is smooth.
    for (const char* name : {"env_sunset.jpg", "env_ice.jpg"}) {
        SCOPED_TRACE(name);
        Decoded img = Decode(name, Kind::Jpeg);
        ASSERT_EQ(256, img.width);
        // Mean absolute brightness step between horizontal neighbours over columns 64 to 192, for
        // rows y0 to y1 - 1.
        auto detail = [&](int y0, int y1) {
            double sum = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 64; x < 192; ++x, ++n)
                    sum += std::fabs(Brightness(img, x + 1, y) - Brightness(img, x, y));
            return sum / n;
        };
        EXPECT_GT(detail(30, 100), 3 * detail(160, 230));
        double brightest = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                brightest = std::max(brightest, Brightness(img, x, y));
        EXPECT_GT(brightest, 240.0) << "a sun to glint in the chrome";
    }
}

TEST(GeneratedTextures, TunnelHasFourWallsDarkEnoughForFourAdditiveCopies)
{
    Decoded img = Decode("tunnel.jpg", Kind::Jpeg);
    ASSERT_EQ(256, img.width);
    double total = 0;
    std::vector<double> column(256, 0.0);
    // column[x] ends as the mean brightness of column x over all rows; total gives the picture's
    // mean.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < 256; ++x) {
            double b = Brightness(img, x, y);
            column[x] += b / img.height;
            total += b;
        }
    // A mean under 40 keeps four additive copies averaging under 160 of 255.
    EXPECT_LT(total / (256.0 * img.height), 40.0);
    for (int wall = 0; wall < 4; ++wall) {
        SCOPED_TRACE(wall);
        // A glowing seam at each wall's edge, darker between the strips.
        EXPECT_GT(column[wall * 64], 2 * column[wall * 64 + 10]);
    }
}

TEST(GeneratedTextures, LandscapeModulatorIsAGreyHillFadingToNothingAtTheEdges)
{
    Decoded img = Decode("landscape_modulator.jpg", Kind::Jpeg);
    ASSERT_EQ(51, img.width);
    ASSERT_EQ(3, img.channels) << "the landscape takes three bytes a pixel";
    for (int i = 0; i < 51; ++i) {
        // Only red is checked at the edges and centre; the loop below keeps green and blue within
        // 6 of red, so they follow within that margin.
        EXPECT_LT(img.At(i, 0, 0), 12);
        EXPECT_LT(img.At(i, 50, 0), 12);
        EXPECT_LT(img.At(0, i, 0), 12);
        EXPECT_LT(img.At(50, i, 0), 12);
    }
    EXPECT_GT(img.At(25, 25, 0), 200);
    for (int y = 0; y < 51; ++y)
        for (int x = 0; x < 51; ++x) {
            EXPECT_NEAR(img.At(x, y, 0), img.At(x, y, 1), 6);
            EXPECT_NEAR(img.At(x, y, 0), img.At(x, y, 2), 6);
        }
}

TEST(GeneratedTextures, LogoIsOpaqueLettersOnTransparency)
{
    Decoded img = Decode("logo.tga", Kind::Tga);
    ASSERT_EQ(4, img.channels);
    EXPECT_EQ(0, img.At(0, 0, 3));
    EXPECT_EQ(0, img.At(511, 255, 3));
    // Counts fully opaque and fully clear pixels, and the horizontal extent of the opaque ones.
    int opaque = 0, clear = 0, leftmost = img.width, rightmost = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            int a = img.At(x, y, 3);
            if (a == 255) {
                ++opaque;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
            if (a == 0) ++clear;
        }
    const int total = img.width * img.height;
    // Of 512 x 256 = 131072 pixels, more than 13107 must be opaque and more than 32768 clear.
    EXPECT_GT(opaque, total / 10) << "solid letters";
    EXPECT_GT(clear, total / 4) << "a transparent background";
    EXPECT_LT(leftmost, 60) << "the name spans the picture";
    EXPECT_GT(rightmost, 450);
}

TEST(GeneratedTextures, GreetingsAreSixteenLinesOnTransparency)
{
    Decoded img = Decode("greets.png", Kind::Png);
    ASSERT_EQ(4, img.channels);
    // Sixteen 64-row bands fill the 1024 rows: rows 20 to 43 of each band must hold over 500
    // opaque pixels, and the band's first row must stay below alpha 64.
    for (int line = 0; line < 16; ++line) {
        SCOPED_TRACE(line);
        int textPixels = 0, gapMax = 0;
        for (int x = 0; x < img.width; ++x) {
            for (int y = line * 64 + 20; y < line * 64 + 44; ++y)
                if (img.At(x, y, 3) == 255) ++textPixels;
            gapMax = std::max(gapMax, img.At(x, line * 64, 3));
        }
        EXPECT_GT(textPixels, 500) << "text in the middle of each line";
        EXPECT_LT(gapMax, 64) << "clear space between lines";
    }
}

TEST(GeneratedTextures, PlasmaIsColourfulAndTiles)
{
    Decoded img = Decode("plasma.jpg", Kind::Jpeg);
    ASSERT_EQ(3, img.channels);
    // Wrapping around must look like stepping to a neighbour.
    auto columnStep = [&](int a, int b) {
        double sum = 0;
        for (int y = 0; y < img.height; ++y)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(img.At(a, y, c) - img.At(b, y, c));
        return sum / (img.height * 3);
    };
    auto rowStep = [&](int a, int b) {
        double sum = 0;
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(img.At(x, a, c) - img.At(x, b, c));
        return sum / (img.width * 3);
    };
    // The wrap step, from the last column or row to the first, must stay within twice a middle
    // step plus 4.
    EXPECT_LT(columnStep(511, 0), 2.0 * columnStep(255, 256) + 4.0);
    EXPECT_LT(rowStep(511, 0), 2.0 * rowStep(255, 256) + 4.0);
    // And not flat: the red channel swings widely.
    double mean = 0, var = 0;
    const int n = img.width * img.height;
    // Red is every third byte, which holds because the channel count was asserted as 3; its
    // standard deviation must exceed 40.
    for (int i = 0; i < n; ++i)
        mean += img.pixels[static_cast<size_t>(i) * 3];
    mean /= n;
    for (int i = 0; i < n; ++i)
        var += std::pow(img.pixels[static_cast<size_t>(i) * 3] - mean, 2);
    EXPECT_GT(std::sqrt(var / n), 40.0);
}

}  // namespace
