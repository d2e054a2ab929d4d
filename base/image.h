#ifndef QUORVEX_BASE_IMAGE_H
#define QUORVEX_BASE_IMAGE_H

#include <cstdint>

// A decoded picture: R, G, B (A) bytes per pixel, rows in the file's order
// with no gap between them.
struct Image {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;   // 24, 32, or 8 for a greyscale JPEG
    unsigned char* pixels;
};

// A zero-filled image of width x height x ((bitsPerPixel + 1) / 8) bytes;
// null when the sizes are negative or the block cannot be had.
Image* NewImage(int32_t width, int32_t height, int32_t bitsPerPixel);
void FreeImage(Image* image);

// NewImage without the zero fill, for decoders that write every byte of the
// block before the image leaves them (clearing a whole texture first only to
// overwrite it costs as much as a TGA decode's copy).
Image* NewImageUncleared(int32_t width, int32_t height, int32_t bitsPerPixel);

#endif
