#ifndef QUORVEX_BASE_IMAGE_H
#define QUORVEX_BASE_IMAGE_H

#include <cstdint>

// A decoded picture: R, G, B (A) bytes per pixel, rows in the file's order
// with no gap between them.
struct Image {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;  // 24, 32, or 8 for a greyscale JPEG
    unsigned char* pixels;
};

// The most pixels a picture may have: more than any texture the GL here
// accepts (16384 x 16384). Every reader refuses larger pictures before it
// allocates anything for them, so a small file that declares huge sizes
// costs nothing.
constexpr uint64_t kMaxImagePixels = 16384ull * 16384ull;
bool ImageSizeAllowed(uint64_t width, uint64_t height);

// A zero-filled image of width x height x ((bitsPerPixel + 1) / 8) bytes;
// null when the sizes are negative, above kMaxImagePixels, or the block
// cannot be had.
Image* NewImage(int32_t width, int32_t height, int32_t bitsPerPixel);
void FreeImage(Image* image);

// NewImage without the zero fill, for decoders that write every byte of the
// block before the image leaves them (clearing a whole texture first only to
// overwrite it costs as much as a TGA decode's copy).
Image* NewImageUncleared(int32_t width, int32_t height, int32_t bitsPerPixel);

#endif
