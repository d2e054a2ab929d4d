#include <cstring>

#include "textures/jpeg_reader.h"
#include "textures/png_reader.h"
#include "textures/texture_server.h"
#include "textures/tga_reader.h"

namespace {

// A JPEG is recognised only when its first segment is a JFIF application
// segment; a TGA only when uncompressed with no identification field and no
// colour map. A file shorter than the bytes a test looks at fails that test.
bool IsJfif(const unsigned char* data, uint32_t size)
{
    return size >= 10 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF && data[3] == 0xE0 &&
           memcmp(data + 6, "JFIF", 4) == 0;
}

bool IsPlainTga(const unsigned char* data, uint32_t size)
{
    static const unsigned char kSignature[8] = {0, 0, 2, 0, 0, 0, 0, 0};
    return size >= 8 && memcmp(data, kSignature, 8) == 0;
}

bool IsPng(const unsigned char* data, uint32_t size)
{
    return size >= 4 && data[0] == 0x89 && data[1] == 0x50 && data[2] == 0x4E && data[3] == 0x47;
}

}  // namespace

Image* LoadImageFromMemory(const unsigned char* data, uint32_t size)
{
    if (!data) return nullptr;
    Image* image = nullptr;
    if (IsJfif(data, size)) {
        // Grey pictures come as RGB with equal channels: the texture upload
        // and the scenes that read pixels know only three or four bytes per
        // pixel.
        image = ReadJpegAsRgb(data, size);
    } else if (IsPlainTga(data, size)) {
        image = ReadTga(data, size);
    } else if (IsPng(data, size)) {
        image = ReadPng(data, size);
    } else {
        return nullptr;
    }
    if (!image) return nullptr;
    // The readers make their pictures with NewImage (or its uncleared twin)
    // already, so RGB and RGBA ones are handed on without a copy.
    if (image->bitsPerPixel != 24 && image->bitsPerPixel != 32) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}
