/*
 * Checks LoadImageFromMemory, which picks a reader from a file's first bytes and returns that
 * reader's image. JFIF JPEG, uncompressed TGA without an identification field, and PNG are
 * recognised; anything else, including an EXIF-first JPEG, gives null without a message box. The
 * fixtures build striped JPEGs, two-pixel PNGs and TGAs in memory. Further tests cover signature
 * prefixes, grey JPEGs widened to RGB, and which reader failures raise a message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <png.h>

#include "platform/message_box.h"
#include "tests/textures/image_fixtures.h"
#include "textures/texture_server.h"

namespace {

JpegRecipe Stripes(int components)
{
    JpegRecipe recipe;
    recipe.width = 16;
    recipe.height = 8;
    recipe.components = components;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < components; ++c)
                recipe.samples.push_back(static_cast<unsigned char>(x < 8 ? 40 + c * 60 : 200));
        }
    }
    return recipe;
}

Bytes SmallPng(int colourType)
{
    PngRecipe recipe = {};
    recipe.width = 2;
    recipe.height = 1;
    recipe.colourType = colourType;
    recipe.bitDepth = 8;
    // Only RGBA gets four channels; every other colour type passed here is given three.
    int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    Bytes row;
    for (int i = 0; i < 2 * channels; ++i)
        row.push_back(static_cast<unsigned char>(10 * (i + 1)));
    recipe.rows.push_back(row);
    return EncodePng(recipe);
}

Image* Load(const Bytes& file)
{
    ExactBlock block(file);
    return LoadImageFromMemory(block.Data(), block.Size());
}

TEST(LoadImage, RecognisesEachFormatByItsFirstBytes)
{
    struct Known {
        const char* what;
        Bytes file;
        int bits;
    } known[] = {
        {"JFIF JPEG", EncodeJpeg(Stripes(3)), 24},
        {"24-bit TGA", MakeTga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}), 24},
        {"32-bit TGA", MakeTga(2, 1, 1, 32, {1, 2, 3, 4}), 32},
        {"RGB PNG", SmallPng(PNG_COLOR_TYPE_RGB), 24},
        {"RGBA PNG", SmallPng(PNG_COLOR_TYPE_RGB_ALPHA), 32},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(k.what);
        Image* image = Load(k.file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->bitsPerPixel, k.bits);
        FreeImage(image);
    }
}

TEST(LoadImage, PixelsArriveAsTheReadersGiveThem)
{
    Image* tga = Load(MakeTga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6}));
    ASSERT_NE(tga, nullptr);
    // TGA stores blue, green, red, and the TGA reader swaps each pixel, so 1, 2, 3 arrives as 3,
    // 2, 1; the loader adds no change of its own.
    const unsigned char expectedTga[6] = {3, 2, 1, 6, 5, 4};
    EXPECT_EQ(memcmp(tga->pixels, expectedTga, 6), 0);
    FreeImage(tga);
    Image* png = Load(SmallPng(PNG_COLOR_TYPE_RGB_ALPHA));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixels[0], 10);
    EXPECT_EQ(png->pixels[7], 80);
    FreeImage(png);
}

TEST(LoadImage, FilesOutsideTheSignaturesAreUnrecognised)
{
    Bytes exif;
    {
        JpegRecipe recipe = Stripes(3);
        recipe.jfif = false;
        recipe.exif = true;
        exif = EncodeJpeg(recipe);
    }
    Bytes jfxx = EncodeJpeg(Stripes(3));
    // Bytes 6 to 10 hold the APP0 identifier "JFIF" and its terminator, so byte 9 turns it into
    // "JFIX".
    jfxx[9] = 'X';
    Bytes rle = MakeTga(10, 2, 1, 24, {0x81, 1, 2, 3});
    Bytes tgaWithId = MakeTga(2, 1, 1, 24, {0, 0, 0, 1, 2, 3});
    // Byte 0 of a TGA header is the length of the identification field; 3 declares one.
    tgaWithId[0] = 3;
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    struct Unknown {
        const char* what;
        Bytes file;
    } unknown[] = {
        {"EXIF-first JPEG", exif},
        {"APP0 that is not JFIF", jfxx},
        {"run-length TGA", rle},
        {"TGA with an identification field", tgaWithId},
        {"GIF", gif},
        {"empty file", Bytes()},
    };
    for (const Unknown& u : unknown) {
        SCOPED_TRACE(u.what);
        // A new capture for each case: failing to recognise a file must stay silent.
        MessageBoxCapture boxes;
        EXPECT_EQ(Load(u.file), nullptr);
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST(LoadImage, FilesShorterThanTheSignaturesAreNeverReadPast)
{
    // Every prefix of each signature, down to one byte: none is a picture,
    // and none is read beyond its end.
    const Bytes jpeg = EncodeJpeg(Stripes(3));
    const Bytes tga = MakeTga(2, 2, 1, 24, {1, 2, 3, 4, 5, 6});
    const Bytes png = SmallPng(PNG_COLOR_TYPE_RGB);
    for (const Bytes* file : {&jpeg, &tga, &png}) {
        // Prefixes of 1 to 10 bytes: none is long enough to pass any check.
        for (size_t keep = 1; keep <= 10; ++keep) {
            SCOPED_TRACE(keep);
            MessageBoxCapture boxes;
            ExactBlock block(*file, keep);
            EXPECT_EQ(LoadImageFromMemory(block.Data(), block.Size()), nullptr);
        }
    }
}

TEST(LoadImage, GreyJpegBecomesRgbWithEqualChannels)
{
    // A one-component JPEG, which the loader must widen to 24 bits by copying the grey value into
    // R, G and B.
    Image* image = Load(EncodeJpeg(Stripes(1)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitsPerPixel, 24);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    for (int i = 0; i < 16 * 8; ++i) {
        const unsigned char* p = image->pixels + i * 3;
        ASSERT_EQ(p[0], p[1]);
        ASSERT_EQ(p[1], p[2]);
    }
    EXPECT_NEAR(image->pixels[0], 40, 4);
    // Offset 15 * 3 is the last pixel of the top row, in the 200 half.
    EXPECT_NEAR(image->pixels[15 * 3], 200, 4);
    FreeImage(image);
}

TEST(LoadImage, ReaderFailuresGiveNoImage)
{
    // A four-component JFIF JPEG, and a TGA whose reader refuses it (one
    // message: the reader's own).
    Bytes jpeg = EncodeJpeg(Stripes(4));
    // The four-component file still carries a JFIF APP0, so it passes recognition and fails only
    // inside the JPEG reader.
    ASSERT_EQ(jpeg[3], 0xE0);
    ASSERT_EQ(memcmp(jpeg.data() + 6, "JFIF", 4), 0);
    MessageBoxCapture boxes;
    EXPECT_EQ(Load(jpeg), nullptr);
    // A 16-bit TGA is refused by its reader, which raises the single message checked below; the
    // JPEG failure adds none.
    EXPECT_EQ(Load(MakeTga(2, 2, 2, 16, Bytes(8, 0))), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "TGALoader: Invalid texture information");
    Bytes png = SmallPng(PNG_COLOR_TYPE_RGB);
    // Twenty bytes keep the eight-byte signature, so the PNG reader runs, but its 33-byte header
    // part is cut short.
    png.resize(20);
    EXPECT_EQ(Load(png), nullptr);
}

}  // namespace
