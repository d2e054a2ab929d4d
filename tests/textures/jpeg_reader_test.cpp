/*
 * Checks ReadJpeg against JPEG files that EncodeJpeg builds in memory from JpegRecipe pixel data,
 * each handed to the reader through an ExactBlock. RedOverBlue and GreyRamp make pictures whose
 * known colours show row order and sample values. StartOfScan marks where the headers end, so
 * tests can cut a file inside the headers or inside the scan. Colour, grey, progressive, odd-sized
 * and EXIF-first files must decode. Four-component, damaged, header-truncated and non-JPEG input
 * must give null without raising a message box.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/message_box.h"
#include "tests/textures/image_fixtures.h"
#include "textures/jpeg_reader.h"

namespace {

// Top half red, bottom half blue: shows the rows come top first.
JpegRecipe RedOverBlue(int width, int height)
{
    JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.components = 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With an odd height the middle row falls in the bottom half: for 19 rows, y < 9 makes
            // rows 0 to 8 red and rows 9 to 18 blue.
            bool top = y < height / 2;
            // Three bytes per pixel, appended row by row from the top: red is 220, 30, 20 and blue
            // is 20, 30, 220, so the green channel never tells the halves apart.
            recipe.samples.insert(recipe.samples.end(), {static_cast<unsigned char>(top ? 220 : 20), 30,
                                                         static_cast<unsigned char>(top ? 20 : 220)});
        }
    }
    return recipe;
}

JpegRecipe GreyRamp(int width, int height)
{
    JpegRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.components = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            recipe.samples.push_back(static_cast<unsigned char>(x * 255 / (width - 1)));
    }
    return recipe;
}

Image* Read(const Bytes& file)
{
    ExactBlock block(file);
    return ReadJpeg(block.Data(), block.Size());
}

void ExpectNear(const unsigned char* pixel, int r, int g, int b)
{
    // A tolerance of 12 allows for the loss that JPEG's lossy compression puts on each channel.
    EXPECT_NEAR(pixel[0], r, 12);
    EXPECT_NEAR(pixel[1], g, 12);
    EXPECT_NEAR(pixel[2], b, 12);
}

// Offset of the start-of-scan marker: everything before it is headers.
size_t StartOfScan(const Bytes& file)
{
    // Starts at 2 to step past the start-of-image marker; 0xFF 0xDA is start-of-scan. Returns 0
    // when none is found, which the callers' ASSERT_GT(sos, 20) rejects.
    for (size_t i = 2; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) return i;
    }
    return 0;
}

TEST(JpegReader, ColourFileGivesRgbTopRowFirst)
{
    Image* image = Read(EncodeJpeg(RedOverBlue(64, 32)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->bitsPerPixel, 24);
    ExpectNear(image->pixels, 220, 30, 20);
    // (31 * 64 + 63) * 3 is the byte offset of the bottom-right pixel; finding blue there shows
    // the rows are stored top first.
    ExpectNear(image->pixels + (31 * 64 + 63) * 3, 20, 30, 220);
    FreeImage(image);
}

TEST(JpegReader, ProgressiveAndOddSizedFilesDecode)
{
    // 37 x 19 is not a whole number of 8-pixel blocks, so the decoder must crop partial blocks at
    // the right and bottom edges.
    JpegRecipe recipe = RedOverBlue(37, 19);
    recipe.progressive = true;
    Image* image = Read(EncodeJpeg(recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 37);
    EXPECT_EQ(image->height, 19);
    ExpectNear(image->pixels, 220, 30, 20);
    ExpectNear(image->pixels + (18 * 37 + 36) * 3, 20, 30, 220);
    FreeImage(image);
}

TEST(JpegReader, GreyFileGivesOneBytePerPixel)
{
    Image* image = Read(EncodeJpeg(GreyRamp(40, 8)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_NEAR(image->pixels[0], 0, 6);
    EXPECT_NEAR(image->pixels[39], 255, 6);
    const int ramp = 20 * 255 / 39;  // the sample GreyRamp writes at x = 20
    // Row 7 is the last row; every row holds the same ramp.
    EXPECT_NEAR(image->pixels[7 * 40 + 20], ramp, 6);
    FreeImage(image);
}

TEST(JpegReader, FourComponentFileGivesNoImage)
{
    JpegRecipe recipe;
    recipe.width = 16;
    recipe.height = 16;
    recipe.components = 4;
    recipe.samples.assign(16 * 16 * 4, 100);
    // Left without a JFIF segment, since JFIF only describes one- or three-component pictures.
    recipe.jfif = false;
    Bytes file = EncodeJpeg(recipe);
    // Confirms the encoder produced a real file, so a null result below comes from the reader
    // refusing four components.
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(Read(file), nullptr);
}

TEST(JpegReader, ExifFirstFileDecodes)
{
    JpegRecipe recipe = RedOverBlue(16, 16);
    recipe.jfif = false;
    recipe.exif = true;
    Bytes file = EncodeJpeg(recipe);
    // With jfif off and exif on, the first segment after start-of-image is APP1 (0xE1).
    ASSERT_EQ(file[3], 0xE1);
    Image* image = Read(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
    FreeImage(image);
}

TEST(JpegReader, TruncatedScanEndsThePictureWithoutWaiting)
{
    // Keep the top rows' data only: the picture still comes out whole-sized,
    // with the top rows right.
    Bytes file = EncodeJpeg(RedOverBlue(64, 64));
    size_t sos = StartOfScan(file);
    ASSERT_GT(sos, 20u);
    size_t scan = file.size() - sos;
    // Cuts at: everything except the two-byte end-of-image marker, three quarters of the scan,
    // half of it, and only 30 bytes into it.
    for (size_t keep : {file.size() - 2, sos + scan * 3 / 4, sos + scan / 2, sos + 30}) {
        SCOPED_TRACE(keep);
        ExactBlock block(file, keep);
        Image* image = ReadJpeg(block.Data(), block.Size());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 64);
        EXPECT_EQ(image->height, 64);
        ExpectNear(image->pixels, 220, 30, 20);
        FreeImage(image);
    }
}

TEST(JpegReader, EveryCutInsideTheHeadersGivesNoImage)
{
    Bytes file = EncodeJpeg(RedOverBlue(16, 16));
    size_t sos = StartOfScan(file);
    ASSERT_GT(sos, 20u);
    // Every length from 0 through sos, including an empty block and a cut exactly at the
    // start-of-scan marker.
    for (size_t keep = 0; keep <= sos; ++keep) {
        SCOPED_TRACE(keep);
        ExactBlock block(file, keep);
        Image* image = ReadJpeg(block.Data(), block.Size());
        EXPECT_EQ(image, nullptr);
        // FreeImage accepts null, so no guard is needed, and any image that was wrongly returned
        // is still freed.
        FreeImage(image);
    }
}

TEST(JpegReader, SegmentLongerThanTheFileStopsAtTheEnd)
{
    // An application segment that claims 60000 bytes in a file of a few
    // hundred: the skip stops at the end and the decode fails cleanly.
    Bytes file = EncodeJpeg(RedOverBlue(16, 16));
    ASSERT_EQ(file[2], 0xFF);
    ASSERT_EQ(file[3], 0xE0);
    // JPEG segment lengths are big-endian, so 0xEA 0x60 makes the APP0 length 60000.
    file[4] = 0xEA;
    file[5] = 0x60;
    EXPECT_EQ(Read(file), nullptr);
}

TEST(JpegReader, CorruptDataEndsTheDecodeWithNoImage)
{
    Bytes file = EncodeJpeg(RedOverBlue(16, 16));
    // Offsets count from the 0xFF of the marker. In SOF0, bytes 2 and 3 hold the length, byte 4
    // the precision and byte 9 the component count. In DQT and DHT, byte 4 packs precision and
    // table number, or class and table number, so 9 and 0x50 fall outside their allowed values.
    struct Corruption {
        const char* what;
        unsigned char marker;  // the segment to damage
        size_t offset;         // from the marker's first byte
        unsigned char value;
    } corruptions[] = {
        {"sample precision 7", 0xC0, 4, 7},
        {"zero components", 0xC0, 9, 0},
        {"quantisation table number 9", 0xDB, 4, 9},
        {"Huffman table class 5", 0xC4, 4, 0x50},
    };
    // Collects any message box raised while it lives, so the last check can show the reader raised
    // none.
    MessageBoxCapture boxes;
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.what);
        Bytes bad = file;
        size_t at = 0;
        // Finds the first copy of the marker after start-of-image; at stays 0 when there is none,
        // which the assertion below rejects.
        for (size_t i = 2; i + 1 < bad.size(); ++i) {
            if (bad[i] == 0xFF && bad[i + 1] == c.marker) {
                at = i;
                break;
            }
        }
        ASSERT_NE(at, 0u);
        bad[at + c.offset] = c.value;
        EXPECT_EQ(Read(bad), nullptr);
    }
    EXPECT_TRUE(boxes.Boxes().empty());  // the caller reports, not the reader
}

TEST(JpegReader, NotAJpegGivesNoImage)
{
    // Bytes with no start-of-image marker, and then a null pointer with a nonzero size, must both
    // give null.
    Bytes text(64, 'x');
    EXPECT_EQ(Read(text), nullptr);
    EXPECT_EQ(ReadJpeg(nullptr, 10), nullptr);
}

}  // namespace
