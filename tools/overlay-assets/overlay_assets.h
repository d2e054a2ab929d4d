#pragma once
// The player's built-in overlay files: the 16 x 16-cell font and the three
// pictures, made from our own bitmap font so any demo gets a legible overlay.
#include <cstdint>
#include <string>
#include <vector>

struct OverlayAsset {
    std::string name;  // as the player looks it up, e.g. "debug/debfont.bin"
    std::vector<uint8_t> bytes;
};

constexpr int kFontPicture = 256;  // the font file is 256 x 256 coverage bytes
constexpr int kFontCell = 16;
constexpr int kFontScale = 2;               // one font pixel becomes 2 x 2 picture pixels
constexpr uint8_t kFontEdgeCoverage = 150;  // most a cell's top or bottom row holds

// Coverage of the font picture (0, or 255 but kFontEdgeCoverage in the top
// and bottom rows of a cell), top row first; glyph n sits in
// column n % 16 and row n / 16, one pixel in from the cell's left edge and
// on its top edge (lower-case descenders reach its bottom edge).
std::vector<uint8_t> PaintFontPicture();

// The font file's bytes: the same picture, bottom row first.
std::vector<uint8_t> FontFile(const std::vector<uint8_t>& topFirst);

// All four files; false (with `error`) when an encoder fails.
bool BuildOverlayAssets(std::vector<OverlayAsset>& files, std::string& error);

// A C++ source defining the table the player looks the files up in.
std::string EmbeddedSource(const std::vector<OverlayAsset>& files);
