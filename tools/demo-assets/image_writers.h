#pragma once
// Encoders for the three texture formats the player recognises. Pixels are
// R,G,B(,A) bytes, top row first. Each returns the whole file, or an empty
// vector on failure.
#include <cstdint>
#include <vector>

// Uncompressed true-colour TGA (type 2, no ID field, no colour map) with
// 24 or 32 bits per pixel. Rows are stored top row first and the descriptor
// says so, so ordinary viewers show the picture upright and the player,
// which keeps the file's row order, gets row 0 = top like PNG and JPEG.
std::vector<uint8_t> EncodeTga(const std::vector<uint8_t>& pixels, int width, int height, int bitsPerPixel);

// 8-bit RGB (channels 3) or RGBA (channels 4) PNG, not interlaced.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& pixels, int width, int height, int channels);

// How EncodeJpeg writes the file; the defaults make a baseline JFIF JPEG of
// RGB pixels, as the demo's textures are.
struct JpegOptions {
    int components = 3;  // samples per pixel: 1 grey, 3 RGB, 4 CMYK
    int quality = 90;
    bool jfif = true;  // the JFIF segment first
    bool progressive = false;
    bool arithmetic = false;    // arithmetic instead of Huffman coding
    bool fullChroma = false;    // every component at full resolution
    int restartRows = 0;        // a restart marker every this many rows (0: none)
    std::vector<uint8_t> app1;  // the body of an APP1 segment after SOI (e.g. Exif), if any
};

// JPEG of interleaved samples, options.components to a pixel.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& samples, int width, int height, const JpegOptions& options);

// Baseline JFIF JPEG of 3-component RGB pixels.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality);
