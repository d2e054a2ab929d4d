// Files that declare huge pictures: refused before anything is allocated
// when they pass the pixel limit, and decoded no further than their data
// reaches when they do not.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include "platform/message_box.h"
#include "tests/support/peak_memory.h"
#include "tests/textures/image_fixtures.h"
#include "textures/jpeg_reader.h"
#include "textures/texture_server.h"
#include "textures/tga_reader.h"

namespace {

JpegRecipe Flat(int width, int height, int components, unsigned char value)
{
    JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.components = components;
    recipe.samples.assign(static_cast<size_t>(width) * height * components, value);
    return recipe;
}

size_t FindMarker(const Bytes& file, unsigned char marker)
{
    for (size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == marker) return i;
    }
    return 0;
}

// The frame header's sizes changed; the scan data stays that of the file.
Bytes DeclareJpeg(Bytes file, uint32_t width, uint32_t height)
{
    size_t sof = FindMarker(file, 0xC0);
    if (sof == 0) sof = FindMarker(file, 0xC2);
    EXPECT_NE(sof, 0u);
    file[sof + 5] = static_cast<unsigned char>(height >> 8);
    file[sof + 6] = static_cast<unsigned char>(height);
    file[sof + 7] = static_cast<unsigned char>(width >> 8);
    file[sof + 8] = static_cast<unsigned char>(width);
    return file;
}

void Put32Be(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

Bytes DeclarePng(Bytes file, uint32_t width, uint32_t height)
{
    Put32Be(file, 16, width);
    Put32Be(file, 20, height);
    Put32Be(file, 29, static_cast<uint32_t>(crc32(0, file.data() + 12, 17)));
    return file;
}

Bytes SmallPng()
{
    PngRecipe recipe = {};
    recipe.width = 8;
    recipe.height = 8;
    recipe.colourType = PNG_COLOR_TYPE_RGB;
    recipe.bitDepth = 8;
    for (int y = 0; y < 8; ++y)
        recipe.rows.push_back(Bytes(8 * 3, 77));
    return EncodePng(recipe);
}

Image* Load(const Bytes& file)
{
    ExactBlock block(file);
    return LoadImageFromMemory(block.Data(), block.Size());
}

}  // namespace

TEST(ImageLimits, PixelLimitIsSixteenThousandSquared)
{
    EXPECT_TRUE(ImageSizeAllowed(16384, 16384));
    EXPECT_TRUE(ImageSizeAllowed(65535, 4096));
    EXPECT_TRUE(ImageSizeAllowed(1, kMaxImagePixels));
    EXPECT_FALSE(ImageSizeAllowed(16385, 16384));
    EXPECT_FALSE(ImageSizeAllowed(65535, 65535));
    EXPECT_FALSE(ImageSizeAllowed(1ull << 32, 1ull << 32));  // the product would wrap in 64 bits
    EXPECT_EQ(NewImage(16385, 16384, 24), nullptr);
    EXPECT_EQ(NewImage(65535, 65535, 8), nullptr);
}

TEST(ImageLimits, DeclaredSizesPastTheLimitAreRefusedBeforeAllocating)
{
    // A run-length TGA with enough run packets for every pixel it declares.
    Bytes runs;
    const uint64_t pixels = 16385ull * 16384;
    for (uint64_t n = 0; n < pixels; n += 128)
        runs.insert(runs.end(), {0xFF, 1, 2, 3});
    const Bytes grey = EncodeJpeg(Flat(64, 64, 1, 90));
    const Bytes colour = EncodeJpeg(Flat(64, 64, 3, 90));
    struct Case {
        const char* what;
        Bytes file;
        Image* (*read)(const unsigned char*, uint32_t);
    } cases[] = {
        {"grey JPEG 20039 x 35152", DeclareJpeg(grey, 20039, 35152), LoadImageFromMemory},
        {"grey JPEG 65535 x 65535", DeclareJpeg(grey, 65535, 65535), LoadImageFromMemory},
        {"colour JPEG 16385 x 16384", DeclareJpeg(colour, 16385, 16384), LoadImageFromMemory},
        {"PNG 16384 x 16385", DeclarePng(SmallPng(), 16384, 16385), LoadImageFromMemory},
        {"PNG 30000 x 30000", DeclarePng(SmallPng(), 30000, 30000), LoadImageFromMemory},
        // Only the TGA reader itself takes run-length files.
        {"run-length TGA 16385 x 16384", MakeTga(10, 16385, 16384, 24, runs), ReadTga},
    };
    MessageBoxCapture boxes;
    const long before = PeakMegabytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExactBlock block(c.file);
        Image* image = c.read(block.Data(), block.Size());
        EXPECT_EQ(image, nullptr);
        FreeImage(image);
    }
    // The TGA reader says why itself, as for any invalid header.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "TGALoader: Invalid texture information");
    EXPECT_LT(PeakMegabytes() - before, 64 + kSanitizerSlackMegabytes);
}

TEST(ImageLimits, CutShortJpegStopsWhereItsDataEnds)
{
    // Top rows white, the data cut a tenth into the scan: the picture keeps
    // its size and the rows the data reached; the rest stays black, where
    // decoding on would have made grey rows from nothing.
    JpegRecipe recipe = Flat(256, 512, 3, 255);
    const Bytes file = EncodeJpeg(recipe);
    const size_t sos = FindMarker(file, 0xDA);
    const size_t cut = sos + (file.size() - sos) / 10;
    Bytes truncated(file.begin(), file.begin() + cut);
    Bytes earlyEnd = truncated;
    earlyEnd.insert(earlyEnd.end(), {0xFF, 0xD9});
    for (const Bytes* f : {&truncated, &earlyEnd}) {
        ExactBlock block(*f);
        Image* image = ReadJpeg(block.Data(), block.Size());
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width, 256);
        ASSERT_EQ(image->height, 512);
        EXPECT_GE(image->pixels[0], 250);
        const unsigned char* last = image->pixels + 511 * 256 * 3;
        EXPECT_EQ(Bytes(last, last + 256 * 3), Bytes(256 * 3, 0));
        FreeImage(image);
    }
}

TEST(ImageLimits, CutShortJpegOfTheLargestSizeCostsItsDataOnly)
{
    // 16384 x 16384 declared, a few hundred bytes of data: the picture comes
    // back whole-sized (grey ones as RGB), and only the rows the data
    // reached have been written.
    const long before = PeakMegabytes();
    for (int components : {1, 3}) {
        SCOPED_TRACE(components);
        Bytes file = DeclareJpeg(EncodeJpeg(Flat(64, 64, components, 200)), 16384, 16384);
        Image* image = Load(file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 16384);
        EXPECT_EQ(image->bitsPerPixel, 24);
        EXPECT_GE(image->pixels[0], 190);
        FreeImage(image);
    }
    EXPECT_LT(PeakMegabytes() - before, 64 + kSanitizerSlackMegabytes);
}

TEST(ImageLimits, ProgressiveJpegMustHoldItsDeclaredBlocks)
{
    // A progressive file keeps every coefficient of the picture before its
    // first row: one whose data cannot cover the blocks it declares is
    // refused before that memory is taken. Its true-sized self decodes.
    JpegRecipe recipe = Flat(128, 128, 3, 120);
    recipe.progressive = true;
    const Bytes file = EncodeJpeg(recipe);
    Image* whole = Load(file);
    ASSERT_NE(whole, nullptr);
    FreeImage(whole);
    const long before = PeakMegabytes();
    for (uint32_t side : {2048u, 11000u, 16384u}) {
        SCOPED_TRACE(side);
        Image* image = Load(DeclareJpeg(file, side, side));
        EXPECT_EQ(image, nullptr);
        FreeImage(image);
    }
    EXPECT_LT(PeakMegabytes() - before, 64 + kSanitizerSlackMegabytes);
}

TEST(ImageLimits, ArithmeticCodedJpegIsRefused)
{
    JpegRecipe recipe = Flat(32, 32, 3, 60);
    recipe.arithmetic = true;
    const Bytes file = EncodeJpeg(recipe);
    ASSERT_NE(FindMarker(file, 0xC9), 0u);  // arithmetic-coded frame
    Image* image = Load(file);
    EXPECT_EQ(image, nullptr);
    FreeImage(image);
}
