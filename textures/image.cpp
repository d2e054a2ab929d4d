/*
 * Allocates Image records with zero-filled pixel buffers and frees them, treating a null image as
 * nothing to free.
 */
#include "textures/image.h"

#include <cstdlib>

Image* NewImage(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (width < 0 || height < 0 || bitsPerPixel < 0) return nullptr;
    // Bytes per pixel are (bits + 1) / 8: 24 gives 3, 8 gives 1, 32 gives 4.
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) *
                   static_cast<size_t>((bitsPerPixel + 1) / 8);
    Image* image = static_cast<Image*>(calloc(1, sizeof(Image)));
    if (!image) return nullptr;
    // At least one byte, so a zero-sized picture still gets a non-null buffer instead of being
    // taken for a failed allocation.
    image->pixels = static_cast<unsigned char*>(calloc(bytes ? bytes : 1, 1));
    if (!image->pixels) {
        free(image);
        return nullptr;
    }
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    return image;
}

void FreeImage(Image* image)
{
    if (!image) return;
    free(image->pixels);
    free(image);
}
