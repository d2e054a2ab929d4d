/*
 * Checks ReadPng across every PNG colour type and bit depth, plain and interlaced, by encoding
 * files built from a Case and comparing every decoded byte with a value computed separately.
 * Sample gives each pixel and channel a raw value within the depth. PackRow lays those values out
 * as a PNG row, and MakeSpec adds a palette, palette alpha or a transparent colour. Expected turns
 * the same samples into the 8-bit R, G, B, A a viewer sees. The reader must give 24-bit RGB, or
 * 32-bit RGBA when the file carries any alpha. Further tests cover 16-bit rounding, interlacing,
 * truncation and damaged headers.
 */
#include <gtest/gtest.h>

#include <functional>

#include <png.h>

#include "platform/message_box.h"
#include "tests/textures/image_fixtures.h"
#include "textures/png_reader.h"

namespace {

const int kWidth = 7;  // odd sizes: every interlace pass has rows
const int kHeight = 5;

// The raw sample of channel c at (x, y), in [0, 2^depth - 1].
typedef std::function<unsigned(int x, int y, int c)> SampleFn;

// Packs one row of samples the way the PNG file stores them.
Bytes PackRow(int y, int channels, int depth, const SampleFn& sample)
{
    Bytes row;
    // Depths 8 and 16 hold whole bytes per sample; a 16-bit sample goes high byte first, as PNG
    // stores it.
    if (depth >= 8) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                unsigned v = sample(x, y, c);
                if (depth == 16) row.push_back(static_cast<unsigned char>(v >> 8));
                row.push_back(static_cast<unsigned char>(v & 0xFF));
            }
        }
        return row;
    }
    // Depths 1, 2 and 4 pack pixels into bytes leftmost first. Only channel 0 is read, since every
    // such case in kCases is grey or palette.
    unsigned acc = 0;
    int bits = 0;
    for (int x = 0; x < kWidth; ++x) {
        acc = (acc << depth) | sample(x, y, 0);
        bits += depth;
        if (bits == 8) {
            row.push_back(static_cast<unsigned char>(acc));
            acc = 0;
            bits = 0;
        }
    }
    // A partial last byte is padded with zero bits at the bottom: 7 pixels at 2 bits are 14 bits,
    // so the second byte holds 6 bits shifted left by 2.
    if (bits) row.push_back(static_cast<unsigned char>(acc << (8 - bits)));
    return row;
}

unsigned Max(int depth) { return (1u << depth) - 1; }

// An 8-bit value for a sample of the given depth: low depths scale up to
// the full range, 16-bit ones are k * 257 and come back as k.
unsigned ToByte(unsigned v, int depth)
{
    // Sixteen-bit samples are made as k * 257, so dividing gives k exactly: 771 gives 3. A low
    // depth scales to 0 to 255, so a 2-bit 2 becomes 2 * 255 / 3 = 170.
    if (depth == 16) return v / 257;
    return v * 255 / Max(depth);
}

// expectedBits is the bitsPerPixel the reader must return: 32 when the case has an alpha channel,
// palette alpha or a transparent colour, otherwise 24.
struct Case {
    const char* what;
    int colourType;
    int depth;
    bool paletteAlpha;
    bool transparentColour;
    int expectedBits;
};

unsigned Channels(int colourType)
{
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            // A palette pixel is one index, so palette takes the one-channel default.
            return 1;
    }
}

// Samples that differ per pixel and channel and stay within the depth.
unsigned Sample(const Case& k, int x, int y, int c)
{
    // The multipliers make neighbouring pixels and channels differ.
    unsigned seed = static_cast<unsigned>(x * 37 + y * 11 + c * 71);
    // Keeps each index below the palette size MakeSpec writes: 2 entries at depth 1, 4 at depth 2,
    // 6 otherwise.
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) return seed % (k.depth == 1 ? 2 : k.depth == 2 ? 4 : 6);
    // A byte times 257 has equal high and low bytes, so its exact 8-bit value is that byte: 60
    // gives 0x3C3C.
    if (k.depth == 16) return (seed * 5 % 256) * 257;
    // Wraps within the depth; at depth 4, pixel (1, 0) channel 0 is 185 % 16 = 9.
    return seed * 5 % (Max(k.depth) + 1);
}

const unsigned char kPalette[6][3] = {{0, 0, 0},     {255, 0, 0},  {0, 200, 0},
                                      {10, 20, 250}, {90, 91, 92}, {255, 255, 255}};
const unsigned char kPaletteAlpha[4] = {0, 128, 255, 7};  // entries 4 and 5 stay opaque

PngRecipe MakeSpec(const Case& k, bool interlaced)
{
    PngRecipe recipe = {};
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.colourType = k.colourType;
    recipe.bitDepth = k.depth;
    recipe.interlaced = interlaced;
    SampleFn fn = [&k](int x, int y, int c) { return Sample(k, x, y, c); };
    for (int y = 0; y < kHeight; ++y)
        recipe.rows.push_back(PackRow(y, Channels(k.colourType), k.depth, fn));
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        int entries = k.depth == 1 ? 2 : k.depth == 2 ? 4 : 6;
        for (int i = 0; i < entries; ++i)
            recipe.palette.insert(recipe.palette.end(), kPalette[i], kPalette[i] + 3);
        // Depth 1 gets two alpha values; the larger palettes get the first four, so entries 4 and
        // 5 have none.
        if (k.paletteAlpha) recipe.paletteAlpha.assign(kPaletteAlpha, kPaletteAlpha + (entries < 4 ? entries : 4));
    }
    if (k.transparentColour) {
        // The colour of pixel (0, 0) becomes transparent.
        recipe.hasTransparentColour = true;
        // A grey case puts channel 0's sample in all three slots.
        for (int c = 0; c < 3; ++c)
            recipe.transparent[c] = static_cast<uint16_t>(Sample(k, 0, 0, k.colourType == PNG_COLOR_TYPE_GRAY ? 0 : c));
    }
    return recipe;
}

// What a viewer sees at (x, y) as 8-bit R, G, B, A.
void Expected(const Case& k, int x, int y, unsigned out[4])
{
    // Opaque unless a branch below sets alpha.
    out[3] = 255;
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        unsigned i = Sample(k, x, y, 0);
        for (int c = 0; c < 3; ++c)
            out[c] = kPalette[i][c];
        int entries = k.depth == 1 ? 2 : k.depth == 2 ? 4 : 6;
        // Only indices below the alpha count take a palette alpha; indices 4 and 5 keep 255.
        if (k.paletteAlpha && static_cast<int>(i) < (entries < 4 ? entries : 4)) out[3] = kPaletteAlpha[i];
        return;
    }
    // Grey spreads its single sample to R, G and B.
    bool grey = k.colourType == PNG_COLOR_TYPE_GRAY || k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    for (int c = 0; c < 3; ++c)
        out[c] = ToByte(Sample(k, x, y, grey ? 0 : c), k.depth);
    if (k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) out[3] = ToByte(Sample(k, x, y, 1), k.depth);
    if (k.colourType == PNG_COLOR_TYPE_RGB_ALPHA) out[3] = ToByte(Sample(k, x, y, 3), k.depth);
    // Any pixel whose raw samples equal those of (0, 0) is fully transparent and every other pixel
    // is opaque; grey compares one channel, RGB three.
    if (k.transparentColour) {
        bool same = true;
        for (int c = 0; c < (grey ? 1 : 3); ++c)
            same = same && Sample(k, x, y, c) == Sample(k, 0, 0, c);
        out[3] = same ? 0 : 255;
    }
}

// Covers every depth PNG allows for grey and palette and 8 and 16 for the other types, with alpha
// from a channel, a palette chunk or a transparent colour.
const Case kCases[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false, 24},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, false, 24},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false, 24},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, false, 24},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false, 24},
    {"grey 8 with transparent colour", PNG_COLOR_TYPE_GRAY, 8, false, true, 32},
    {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 32},
    {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 32},
    {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, 24},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false, false, 24},
    {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false, 24},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, false, 24},
    {"palette 8 with alpha", PNG_COLOR_TYPE_PALETTE, 8, true, false, 32},
    {"palette 2 with alpha", PNG_COLOR_TYPE_PALETTE, 2, true, false, 32},
    {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, false, 24},
    {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false, false, 24},
    {"RGB 8 with transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true, 32},
    {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 32},
    {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 32},
};

Image* Read(const Bytes& file)
{
    ExactBlock block(file);
    return ReadPng(block.Data(), block.Size());
}

TEST(PngReader, EveryColourTypeAndDepthGivesEightBitRgbOrRgba)
{
    for (const Case& k : kCases) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (interlaced ? " interlaced" : ""));
            Bytes file = EncodePng(MakeSpec(k, interlaced));
            ASSERT_FALSE(file.empty());
            Image* image = Read(file);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width, kWidth);
            EXPECT_EQ(image->height, kHeight);
            ASSERT_EQ(image->bitsPerPixel, k.expectedBits);
            const int bpp = k.expectedBits / 8;
            // Mismatched bytes are tallied, so one expectation covers the whole picture.
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    unsigned want[4];
                    Expected(k, x, y, want);
                    // Rows come top first with no padding: pixel (x, y) starts at (y * 7 + x) *
                    // bpp.
                    const unsigned char* got = image->pixels + (y * kWidth + x) * bpp;
                    for (int c = 0; c < bpp; ++c)
                        wrong += got[c] != want[c];
                }
            }
            EXPECT_EQ(wrong, 0);
            FreeImage(image);
        }
    }
}

TEST(PngReader, SixteenBitSamplesRoundToNearest)
{
    // 0x10FF is 16.93 in eight bits: it rounds to 0x11, not down to its high
    // byte 0x10.
    Case k = {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false, false, 24};
    PngRecipe recipe = MakeSpec(k, false);
    // Two bytes per channel, high first: the first pixel's red becomes 0x10FF and its green
    // 0xFFFF, which gives 0xFF.
    recipe.rows[0][0] = 0x10;
    recipe.rows[0][1] = 0xFF;
    recipe.rows[0][2] = 0xFF;
    recipe.rows[0][3] = 0xFF;
    Image* image = Read(EncodePng(recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels[0], 0x11);
    EXPECT_EQ(image->pixels[1], 0xFF);
    FreeImage(image);
}

TEST(PngReader, InterlacedEqualsPlainForAPictureOfManyPasses)
{
    // 8-bit RGBA, large enough for all seven passes to carry pixels.
    PngRecipe plain = {};
    plain.width = 33;
    plain.height = 17;
    plain.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    plain.bitDepth = 8;
    for (int y = 0; y < plain.height; ++y) {
        Bytes row;
        for (int x = 0; x < plain.width * 4; ++x)
            row.push_back(static_cast<unsigned char>(x * 7 + y * 13));
        plain.rows.push_back(row);
    }
    PngRecipe interlaced = plain;
    interlaced.interlaced = true;
    Bytes a = EncodePng(plain);
    Bytes b = EncodePng(interlaced);
    // The interlaced file must differ from the plain one, so the equal pixels below come from real
    // deinterlacing.
    ASSERT_NE(a, b);
    Image* p = Read(a);
    Image* q = Read(b);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->bitsPerPixel, 32);
    EXPECT_EQ(Bytes(p->pixels, p->pixels + 33 * 17 * 4), Bytes(q->pixels, q->pixels + 33 * 17 * 4));
    // The last pixel's alpha is row byte 32 * 4 + 3 = 131, so its value is 131 * 7 + 16 * 13 =
    // 1125, which wraps to 101.
    EXPECT_EQ(p->pixels[(16 * 33 + 32) * 4 + 3], static_cast<unsigned char>(131 * 7 + 16 * 13));
    FreeImage(p);
    FreeImage(q);
}

TEST(PngReader, EveryTruncationStaysInsideTheData)
{
    Case k = {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, false, 24};
    Bytes file = EncodePng(MakeSpec(k, true));
    // Before the header chunk is whole there is no picture; after it a cut
    // file gives the picture with the rows that could be read.
    for (size_t keep = 0; keep < file.size(); ++keep) {
        SCOPED_TRACE(keep);
        ExactBlock block(file, keep);
        Image* image = ReadPng(block.Data(), block.Size());
        // 33 bytes is the eight-byte signature plus the 25-byte header chunk: length, type, 13
        // data bytes and CRC.
        if (keep < 33) {
            EXPECT_EQ(image, nullptr);
        }
        // Past the header a cut file may also give null; any image it does give must match the
        // header's width and format.
        if (image) {
            EXPECT_EQ(image->width, kWidth);
            EXPECT_EQ(image->bitsPerPixel, 24);
        }
        FreeImage(image);
    }
}

TEST(PngReader, CutInTheImageDataKeepsTheRowsReadBeforeTheCut)
{
    PngRecipe recipe = {};
    recipe.width = 64;
    recipe.height = 64;
    recipe.colourType = PNG_COLOR_TYPE_RGB;
    recipe.bitDepth = 8;
    recipe.idatSize = 256;  // many small chunks, read one after another
    unsigned seed = 1;
    for (int y = 0; y < 64; ++y) {
        Bytes row;
        for (int x = 0; x < 64 * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Setting the low bit keeps every byte nonzero, so zeros in the last row can only come
            // from rows never read.
            row.push_back(static_cast<unsigned char>((seed >> 16) | 1));  // never 0
        }
        recipe.rows.push_back(row);
    }
    Bytes file = EncodePng(recipe);
    // Random bytes barely compress, so half the file ends well inside the image data.
    ASSERT_GT(file.size(), 64u * 64 * 3);
    ExactBlock block(file, file.size() / 2);
    Image* image = ReadPng(block.Data(), block.Size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Bytes(image->pixels, image->pixels + 64 * 3), recipe.rows[0]);
    const unsigned char* last = image->pixels + 63 * 64 * 3;
    // Rows past the cut stay zero-filled rather than failing the whole read.
    EXPECT_EQ(Bytes(last, last + 64 * 3), Bytes(64 * 3, 0));
    FreeImage(image);
}

TEST(PngReader, DamagedFilesGiveNoImageBeforeThePicture)
{
    Case k = {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 32};
    Bytes file = EncodePng(MakeSpec(k, false));
    MessageBoxCapture boxes;
    Bytes badSignature = file;
    // Byte 1 is the 'P' of the signature.
    badSignature[1] = 'Q';
    EXPECT_EQ(Read(badSignature), nullptr);
    Bytes badHeaderCrc = file;
    badHeaderCrc[29] ^= 0x55;  // the header chunk's CRC
    EXPECT_EQ(Read(badHeaderCrc), nullptr);
    // Byte 24 is the bit depth: 8 signature bytes, 8 bytes of chunk length and type, then 4 each
    // for width and height.
    Bytes badDepth = file;
    badDepth[24] = 3;  // RGBA at 3 bits is not a PNG
    EXPECT_EQ(Read(badDepth), nullptr);
    EXPECT_EQ(ReadPng(nullptr, 100), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());  // the caller reports, not the reader
}

}  // namespace
