#include "textures/png_reader.h"

#include <cstring>

#include <png.h>

namespace {

// Where the library's reads come from: one per decode, bounded by the size.
struct ReadCursor {
    const unsigned char* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    ReadCursor* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (count > cursor->size - cursor->position) png_error(png, "Read past the end of the data");
    memcpy(out, cursor->data + cursor->position, count);
    cursor->position += count;
}

// Everything that must survive a longjmp out of the library lives here,
// outside the frame that calls setjmp.
struct Decode {
    png_structp png;
    png_infop info;
    png_infop endInfo;
    ReadCursor cursor;
    Image* image;
    png_bytep* rows;
};

void Destroy(Decode* d)
{
    png_destroy_read_struct(&d->png, &d->info, &d->endInfo);
    delete[] d->rows;
}

// Every colour type and depth becomes 8-bit RGB or RGBA.
void RequestRgb(png_structp png, png_infop info)
{
    int colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, low-depth grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
}

bool Run(Decode* d)
{
    png_read_info(d->png, d->info);
    RequestRgb(d->png, d->info);
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);

    png_uint_32 width = png_get_image_width(d->png, d->info);
    png_uint_32 height = png_get_image_height(d->png, d->info);
    int channels = png_get_channels(d->png, d->info);
    size_t rowBytes = png_get_rowbytes(d->png, d->info);
    if (png_get_bit_depth(d->png, d->info) != 8 || (channels != 3 && channels != 4) ||
        rowBytes != static_cast<size_t>(width) * channels || !ImageSizeAllowed(width, height)) {
        return false;
    }
    d->image = NewImage(static_cast<int32_t>(width), static_cast<int32_t>(height), channels * 8);
    if (!d->image) return false;
    d->rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y)
        d->rows[y] = d->image->pixels + y * rowBytes;
    png_read_image(d->png, d->rows);
    png_read_end(d->png, d->endInfo);
    return true;
}

}  // namespace

Image* ReadPng(const unsigned char* data, uint32_t size)
{
    if (!data) return nullptr;
    Decode* d = new Decode();
    d->cursor = {data, size, 0};
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (d->png) d->info = png_create_info_struct(d->png);
    if (d->info) d->endInfo = png_create_info_struct(d->png);
    if (!d->endInfo) {
        Destroy(d);
        delete d;
        return nullptr;
    }
    if (setjmp(png_jmpbuf(d->png))) {
        // The picture, when it was made, keeps the rows read before the error.
        Image* partial = d->image;
        Destroy(d);
        delete d;
        return partial;
    }
    png_set_read_fn(d->png, &d->cursor, ReadFromMemory);
    bool ok = Run(d);
    Image* image = d->image;
    Destroy(d);
    delete d;
    if (!ok) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}
