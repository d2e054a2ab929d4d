/*
 * Allocates and frees decoded pictures: a header block and a pixel block, both from the C heap.
 * The sizes are checked against kMaxImagePixels before anything is allocated.
 */
#include "base/image.h"

#include <cstdlib>

namespace {

Image* Allocate(int32_t width, int32_t height, int32_t bitsPerPixel, bool clear)
{
    if (width < 0 || height < 0 || bitsPerPixel < 0) return nullptr;
    if (!ImageSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) return nullptr;
    // Bytes per pixel come from (bitsPerPixel + 1) / 8: 24 gives 3, 32 gives 4 and 8 gives 1.
    size_t bytes =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>((bitsPerPixel + 1) / 8);
    // An empty picture still gets a one-byte block, so a null result from a zero-size request is
    // never taken as failure.
    if (bytes == 0) bytes = 1;
    Image* image = static_cast<Image*>(calloc(1, sizeof(Image)));
    if (!image) return nullptr;
    image->pixels = static_cast<unsigned char*>(clear ? calloc(bytes, 1) : malloc(bytes));
    if (!image->pixels) {
        free(image);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    return image;
}

}  // namespace

bool ImageSizeAllowed(uint64_t width, uint64_t height)
{
    // Each side is checked before the product, so the product stays below 2^56 and cannot
    // overflow.
    return width <= kMaxImagePixels && height <= kMaxImagePixels && width * height <= kMaxImagePixels;
}

Image* NewImage(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    return Allocate(width, height, bitsPerPixel, true);
}

Image* NewImageUncleared(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    return Allocate(width, height, bitsPerPixel, false);
}

void FreeImage(Image* image)
{
    if (!image) return;
    free(image->pixels);
    free(image);
}
