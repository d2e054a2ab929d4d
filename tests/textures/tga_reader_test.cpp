/*
 * Feeds hand-built TGA files to ReadTga and checks either the Image it returns or the one message
 * box it raises instead. From the cases below, MakeTga takes the image type (2 uncompressed, 10
 * run-length), width, height, bits per pixel and the bytes after the 18-byte header. Accepted
 * files come back as RGB or RGBA in stored row order and are released with FreeImage; refused ones
 * return null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/message_box.h"
#include "tests/textures/image_fixtures.h"
#include "textures/tga_reader.h"

namespace {

const char kInvalidInformation[] = "TGALoader: Invalid texture information";
const char kWrongType[] = "TGALoader: TGA file be type 2 or type 10 ";
const char kTooMany[] = "TGALoader: Too many pixels read";

// Repeat({9, 8, 7}, 9) gives the 27 bytes of a 3 x 3 24-bit body.
Bytes Repeat(const Bytes& pixel, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// ReadTga gets the pointer and length from an ExactBlock built over the file, not from the vector
// itself.
Image* Read(const Bytes& file)
{
    ExactBlock block(file);
    return ReadTga(block.Data(), block.Size());
}

TEST(TgaReader, UncompressedSwapsBlueAndRedAndKeepsRowOrder)
{
    // Bottom row first as stored: (10 20 30) (40 50 60) / (70 80 90) (A0 B0 C0).
    Bytes body = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
    MessageBoxCapture boxes;
    Image* image = Read(MakeTga(2, 2, 2, 24, body));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 24);
    // Each B G R pixel becomes R G B, so 10 20 30 turns into 30 20 10, and the bottom row stays
    // first.
    const unsigned char expected[12] = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0};
    EXPECT_EQ(memcmp(image->pixels, expected, 12), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    FreeImage(image);
}

TEST(TgaReader, ThirtyTwoBitsKeepAlpha)
{
    // Three pixels in one row: an odd width shows the rows carry no padding.
    Bytes body = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Image* image = Read(MakeTga(2, 3, 1, 32, body));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 32);
    // Width 3: 12 bytes hold exactly three 4-byte pixels, each with alpha kept last.
    const unsigned char expected[12] = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12};
    EXPECT_EQ(memcmp(image->pixels, expected, 12), 0);
    FreeImage(image);
}

TEST(TgaReader, RunLengthRawAndRunPackets)
{
    // 0x83: one pixel written four times; 0x03: four pixels as they come.
    Bytes body = {0x83, 0x11, 0x22, 0x33};
    Bytes raw = {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    body.insert(body.end(), raw.begin(), raw.end());
    Image* image = Read(MakeTga(10, 4, 2, 24, body));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 24);
    // A packet byte counts (byte & 0x7F) + 1 pixels: 0x83 gives 4 copies and 0x03 gives 4 raw
    // pixels, the 8 of a 4 x 2 picture.
    const unsigned char expected[24] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11,
                                        3,    2,    1,    6,    5,    4,    9,    8,    7,    12,   11,   10};
    EXPECT_EQ(memcmp(image->pixels, expected, 24), 0);
    FreeImage(image);
}

TEST(TgaReader, RunLengthPacketsCrossRowsAndKeepAlpha)
{
    // A 2 x 2 picture: a run of three crosses from the first row into the
    // second, then one raw pixel.
    Bytes body = {0x82, 10, 20, 30, 40, 0x00, 50, 60, 70, 80};
    Image* image = Read(MakeTga(10, 2, 2, 32, body));
    ASSERT_NE(image, nullptr);
    const unsigned char expected[16] = {30, 20, 10, 40, 30, 20, 10, 40, 30, 20, 10, 40, 70, 60, 50, 80};
    EXPECT_EQ(memcmp(image->pixels, expected, 16), 0);
    FreeImage(image);
}

TEST(TgaReader, LargestPacketsFillAPicture)
{
    // 128-pixel raw and run packets, the longest the format has.
    Bytes body = {0x7F};
    for (int i = 0; i < 128; ++i)
        body.insert(body.end(), {static_cast<unsigned char>(i), 0, 0});
    body.insert(body.end(), {0xFF, 1, 2, 3});
    Image* image = Read(MakeTga(10, 16, 16, 24, body));
    ASSERT_NE(image, nullptr);
    // Raw pixel i is (i, 0, 0), so its byte 2 holds i after the swap; the run's 1 2 3 becomes 3 2
    // 1 in pixels 128 to 255.
    EXPECT_EQ(image->pixels[127 * 3 + 2], 127);
    EXPECT_EQ(image->pixels[255 * 3 + 0], 3);
    EXPECT_EQ(image->pixels[128 * 3 + 2], 1);
    FreeImage(image);
}

struct Refusal {
    const char* what;
    Bytes file;
    const char* caption;
    const char* text;
};

Bytes With(Bytes file, size_t at, unsigned char value)
{
    file[at] = value;
    return file;
}

Bytes Cut(Bytes file, size_t keep)
{
    file.resize(keep);
    return file;
}

std::vector<Refusal> Refusals()
{
    // plain is type 2, 2 x 2, 24 bits, 30 bytes; rle is type 10 with a 2-pixel run (0x81) and a
    // 2-pixel raw packet (0x01), 29 bytes. The patched offsets are 0 ID length, 1 colour map type,
    // 2 image type, 5 colour map fields, and 8 and 11 inside the origins. rle cut to 22 ends after
    // the run packet, 21 inside its pixel, 28 inside the last raw pixel; 0x84 asks for 5 pixels in
    // a 4-pixel picture.
    const Bytes plain = MakeTga(2, 2, 2, 24, Bytes(12, 7));
    const Bytes rle = MakeTga(10, 2, 2, 24, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    return {
        {"identification field", With(plain, 0, 5), "Invalid Image", kWrongType},
        {"colour map", With(plain, 1, 1), "Invalid Image", kWrongType},
        {"colour-mapped type 1", With(plain, 2, 1), "Invalid Image", kWrongType},
        {"grey type 3", With(plain, 2, 3), "Invalid Image", kWrongType},
        {"run-length grey type 11", With(plain, 2, 11), "Invalid Image", kWrongType},
        {"colour map fields", With(plain, 5, 1), "Invalid Image", kWrongType},
        {"x origin", With(plain, 8, 1), "Invalid Image", kWrongType},
        {"y origin", With(rle, 11, 1), "Invalid Image", kWrongType},
        {"not a TGA at all", Cut(Bytes(8, 0x41), 5), "Invalid Image", kWrongType},
        {"16 bits", MakeTga(2, 2, 2, 16, Bytes(8, 0)), "ERROR", kInvalidInformation},
        {"8 bits", MakeTga(10, 2, 2, 8, Bytes(8, 0)), "ERROR", kInvalidInformation},
        {"zero width", MakeTga(2, 0, 2, 24, Bytes(12, 0)), "ERROR", kInvalidInformation},
        {"zero height", MakeTga(10, 2, 0, 32, Bytes(16, 0)), "ERROR", kInvalidInformation},
        {"header cut before the sizes", Cut(plain, 12), "ERROR", kInvalidInformation},
        {"header cut in the middle", Cut(plain, 6), "ERROR", kInvalidInformation},
        {"header without pixels", Cut(plain, 18), "ERROR", kInvalidInformation},
        {"pixels cut short", Cut(plain, 29), "ERROR", kInvalidInformation},
        {"packets without a header byte", Cut(rle, 22), "ERROR", kInvalidInformation},
        {"run pixel cut short", Cut(rle, 21), "ERROR", kInvalidInformation},
        {"raw pixel cut short", Cut(rle, 28), "ERROR", kInvalidInformation},
        {"huge picture in a tiny file", MakeTga(10, 65535, 65535, 32, {0xFF, 1, 2, 3, 4}), "ERROR",
         kInvalidInformation},
        {"run past the last pixel", MakeTga(10, 2, 2, 24, {0x84, 1, 2, 3}), "ERROR", kTooMany},
        {"raw packet past the last pixel", MakeTga(10, 1, 1, 24, {0x01, 1, 2, 3, 4, 5, 6}), "ERROR", kTooMany},
    };
}

TEST(TgaReader, RefusalsShowTheirMessageAndGiveNoImage)
{
    for (const Refusal& r : Refusals()) {
        SCOPED_TRACE(r.what);
        // A fresh capture per case, so the one box must come from this read alone.
        MessageBoxCapture boxes;
        EXPECT_EQ(Read(r.file), nullptr);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, r.caption);
        EXPECT_EQ(boxes.Boxes()[0].text, r.text);
    }
}

TEST(TgaReader, NoDataGivesNoImageAndNoMessage)
{
    MessageBoxCapture boxes;
    // Null data, even with size 100, and a zero size both give null with no box.
    EXPECT_EQ(ReadTga(nullptr, 100), nullptr);
    const unsigned char byte = 0;
    EXPECT_EQ(ReadTga(&byte, 0), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(TgaReader, EveryTruncationOfAValidFileIsRefused)
{
    // rle holds a run of 4 (0x83) and 5 raw pixels (0x04), filling 3 x 3 at 32 bits; each file
    // must read whole first.
    Bytes rle = MakeTga(
        10, 3, 3, 32, {0x83, 1, 2, 3, 4, 0x04, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    Bytes plain = MakeTga(2, 3, 3, 24, Repeat({9, 8, 7}, 9));
    for (const Bytes* file : {&rle, &plain}) {
        Image* whole = Read(*file);
        ASSERT_NE(whole, nullptr);
        FreeImage(whole);
        // Each prefix, even one too short to show the image type, gets the invalid-information
        // text, whereas the five 0x41 bytes in Refusals get the wrong-type one.
        for (size_t keep = 1; keep < file->size(); ++keep) {
            SCOPED_TRACE(keep);
            MessageBoxCapture boxes;
            ExactBlock block(*file, keep);
            EXPECT_EQ(ReadTga(block.Data(), block.Size()), nullptr);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, kInvalidInformation);
        }
    }
}

}  // namespace
