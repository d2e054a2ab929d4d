/*
 * Checks the generated overlay font picture and the overlay files built into the player.
 * PaintFontPicture yields a 256 by 256 picture of one byte per pixel, cut into a 16 by 16 grid of
 * 16-pixel cells, with one cell per character code. Ink measures one cell, so the first test can
 * check which codes carry ink, where that ink sits and how the edge rows are shaded. FontFile must
 * hold the same picture with its rows reversed. BuildOverlayAssets must produce the same bytes
 * that FindBuiltInOverlayFile serves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics/overlay_files.h"
#include "textures/texture_server.h"
#include "tools/demo-assets/bitmap_font.h"
#include "tools/overlay-assets/overlay_assets.h"

namespace {

// Ink of the cell of `code` in the top-row-first picture: count, and the
// bounding box within the cell.
struct CellInk {
    int count = 0;
    // The box starts inverted (left 16, right -1), so the first inked pixel sets both ends, and an
    // empty cell keeps right below left.
    int left = 16, right = -1, top = 16, bottom = -1;
};

CellInk Ink(const std::vector<uint8_t>& picture, int code)
{
    CellInk ink;
    // Cells run 16 to a row, top row first: code 'A' (65) starts at x0 16, y0 64.
    int x0 = (code % 16) * 16, y0 = (code / 16) * 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Any non-zero byte counts as ink, so partly shaded edge pixels count too.
            if (picture[(y0 + y) * 256 + x0 + x] == 0) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

TEST(OverlayAssetsTest, FontCoversPrintableAsciiAndTheSpinnerMarks)
{
    std::vector<uint8_t> picture = PaintFontPicture();
    ASSERT_EQ(picture.size(), 65536u);
    // Every printable code from '!' to '~' plus the three marks must show ink, while space, 0 and
    // 200 must stay blank.
    std::vector<int> codes;
    for (int c = 33; c < 127; ++c)
        codes.push_back(c);
    for (int c : {7, 16, 254})
        codes.push_back(c);
    for (int code : codes) {
        CellInk ink = Ink(picture, code);
        EXPECT_GT(ink.count, 0) << "code " << code;
        // The pen moves 12 units: a glyph within columns 1..10 never touches
        // its neighbours, and stays inside its own cell.
        EXPECT_GE(ink.left, 1) << "code " << code;
        EXPECT_LE(ink.right, 10) << "code " << code;
    }
    EXPECT_EQ(Ink(picture, ' ').count, 0);
    EXPECT_EQ(Ink(picture, 0).count, 0);
    EXPECT_EQ(Ink(picture, 200).count, 0);
    // Upper and lower case differ; descenders reach below the baseline.
    for (int c = 'a'; c <= 'z'; ++c) {
        std::vector<uint8_t> lower, upper;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                lower.push_back(picture[((c / 16) * 16 + y) * 256 + (c % 16) * 16 + x]);
                // Upper case sits 32 codes below lower case, so 'a' (97) is compared with 'A' (65)
                // over the whole 16 by 16 cell.
                int u = c - 32;
                upper.push_back(picture[((u / 16) * 16 + y) * 256 + (u % 16) * 16 + x]);
            }
        EXPECT_NE(lower, upper) << char(c);
    }
    // 'p' reaches the cell's last row, 15, while 'P' spans rows 0 to 13.
    EXPECT_EQ(Ink(picture, 'p').bottom, 15);
    EXPECT_EQ(Ink(picture, 'P').bottom, 13);
    EXPECT_EQ(Ink(picture, 'P').top, 0);

    // Edge rows stay under 0.6 coverage, inner rows are solid.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t v = picture[y * 256 + x];
            // 152 is the largest byte below 0.6 of 255, which is 153.
            if (y % 16 == 0 || y % 16 == 15) ASSERT_LE(v, 152) << x << "," << y;
            else ASSERT_TRUE(v == 0 || v == 255) << x << "," << y;
        }
    // 'P' starts at row 0, and its top-row pixel at column 1 must be shaded above 76.
    EXPECT_GT(picture[(('P' / 16) * 16) * 256 + ('P' % 16) * 16 + 1], 76);
}

TEST(OverlayAssetsTest, FontFileIsThePictureBottomRowFirst)
{
    std::vector<uint8_t> picture = PaintFontPicture();
    std::vector<uint8_t> file = FontFile(picture);
    ASSERT_EQ(file.size(), 65536u);
    // Every 17th column is sampled: a step of 17 moves one cell and one pixel, so each of the 16
    // cells in a row is checked at a different offset.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; x += 17)
            ASSERT_EQ(file[(255 - y) * 256 + x], picture[y * 256 + x]);
    // 'A' (row 4 from the top) lies in file rows 176..191.
    int inkTop = 0, inkBottom = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Cell column 1 covers x 16..31. Picture rows 64..79 map to file rows 191 down to 176,
            // and file rows 64..79 come from picture rows 176..191, where code 177 sits.
            inkTop += file[(176 + y) * 256 + 16 + x] != 0;
            inkBottom += file[(64 + y) * 256 + 16 + x] != 0;
        }
    EXPECT_GT(inkTop, 0);
    EXPECT_EQ(inkBottom, 0) << "file rows 64..79 hold codes 176..191, all blank";
}

TEST(OverlayAssetsTest, PlayerHoldsTheGeneratorsFiles)
{
    std::vector<OverlayAsset> files;
    std::string error;
    // Four files come back, and the first must equal the built-in font byte for byte.
    ASSERT_TRUE(BuildOverlayAssets(files, error)) << error;
    ASSERT_EQ(files.size(), 4u);
    struct Want {
        const char* name;
        int width, height;
    } wants[] = {
        {"debug/dbTopHdr.png", 800, 40}, {"debug/btnShowAll.png", 64, 25}, {"debug/btnShowAllPress.png", 64, 25}};
    const OverlayFile* font = FindBuiltInOverlayFile("DEBUG/DebFont.bin");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(font->bytes, font->bytes + font->size), files[0].bytes);
    for (const Want& w : wants) {
        const OverlayFile* f = FindBuiltInOverlayFile(w.name);
        ASSERT_NE(f, nullptr) << w.name;
        // FreeImage is the deleter, so the image is released even when an assertion below ends the
        // test early.
        std::unique_ptr<Image, void (*)(Image*)> image(LoadImageFromMemory(f->bytes, f->size), FreeImage);
        ASSERT_NE(image, nullptr) << w.name;
        EXPECT_EQ(image->width, w.width) << w.name;
        EXPECT_EQ(image->height, w.height) << w.name;
    }
    // A name outside the built-in set yields null.
    EXPECT_EQ(FindBuiltInOverlayFile("debug/other.png"), nullptr);
    // The two button states can be told apart.
    const OverlayFile* lit = FindBuiltInOverlayFile("debug/btnShowAll.png");
    const OverlayFile* pressed = FindBuiltInOverlayFile("debug/btnShowAllPress.png");
    EXPECT_NE(std::vector<uint8_t>(lit->bytes, lit->bytes + lit->size),
              std::vector<uint8_t>(pressed->bytes, pressed->bytes + pressed->size));
}

}  // namespace
