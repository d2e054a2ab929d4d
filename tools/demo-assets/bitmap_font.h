#pragma once
// A small 5 x 7 bitmap font of our own (upper-case letters, digits and a few
// signs), drawn into a Mask at any integer scale with antialiased rounded
// pixels so that scaled-up text does not look like raw blocks.
#include <string>

#include "tools/demo-assets/canvas.h"

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The 7 rows of a glyph, '#' for a set pixel; null for characters the font
// does not have (lower case is mapped to upper case first).
const char* const* GlyphRows(char c);

// The glyph of one character code without folding case: the lower-case
// letters, the rest of printable ASCII and three marks (codes 7, 16 and 254:
// a dot, a right-pointing triangle and a square) come from a second table,
// so text drawn with GlyphRows keeps its look. Null for codes it lacks.
const char* const* GlyphRowsExact(unsigned char code);

// True for the letters drawn raised a row (g, j, p, q, y): a font with room
// below the baseline lowers them by one font pixel.
bool GlyphDescends(unsigned char code);

// Width in pixels of `text` drawn at `scale` with `spacing` font pixels
// between characters.
int TextWidth(const std::string& text, int scale, int spacing);

// Draws `text` with its top-left corner at (x, y). Each font pixel becomes a
// scale x scale cell whose corners are rounded by `roundness` (0 square,
// 1 circle); cells that touch are joined so strokes stay solid.
void DrawText(Mask& mask, const std::string& text, int x, int y, int scale, int spacing, float roundness);
