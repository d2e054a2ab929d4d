#ifndef QUORVEX_TESTS_TEXTURES_IMAGE_FIXTURES_H
#define QUORVEX_TESTS_TEXTURES_IMAGE_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// PNG of the given colour type and depth; `rows` are the file's own packed
// rows (low depths MSB first, 16-bit samples big-endian).
struct PngRecipe {
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool interlaced;
    std::vector<Bytes> rows;
    std::vector<unsigned char> palette;  // RGB triples
    std::vector<unsigned char> paletteAlpha;
    bool hasTransparentColour;
    uint16_t transparent[3];  // grey in [0], or RGB
    int idatSize;             // bytes per image data chunk; 0: libpng's default
};
Bytes EncodePng(const PngRecipe& recipe);

// JPEG from interleaved samples of `components` channels (1 grey, 3 RGB,
// 4 CMYK).
struct JpegRecipe {
    int width;
    int height;
    int components;
    Bytes samples;
    bool jfif = true;
    bool exif = false;  // an APP1 "Exif" segment right after SOI
    bool progressive = false;
    bool arithmetic = false;  // arithmetic instead of Huffman coding
    int quality = 95;
};
Bytes EncodeJpeg(const JpegRecipe& recipe);

// A TGA header (18 bytes) followed by `body`.
Bytes MakeTga(int type, int width, int height, int bits, const Bytes& body);

// A heap block of exactly the file's size, so that a read past its end is a
// read past an allocation (caught by the address sanitizer).
class ExactBlock {
public:
    explicit ExactBlock(const Bytes& bytes, size_t size);
    explicit ExactBlock(const Bytes& bytes) : ExactBlock(bytes, bytes.size()) {}
    ~ExactBlock() { delete[] block; }
    ExactBlock(const ExactBlock&) = delete;
    ExactBlock& operator=(const ExactBlock&) = delete;
    const unsigned char* Data() const { return block; }
    uint32_t Size() const { return size; }

private:
    unsigned char* block;
    uint32_t size;
};

#endif
