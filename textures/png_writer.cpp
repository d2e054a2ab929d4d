/*
 * Encodes an RGB frame buffer to a PNG file through libpng, routing the FILE writes through a Sink
 * that keeps the first error code seen. The write and flush callbacks and libpng's error handler
 * all go through Fail, which records a code and longjmps back to the setjmp in Write. Once the
 * file is open, WritePng destroys the libpng structs and closes the file on every path, and
 * removes the file when anything failed.
 */
#include "textures/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>

namespace {

struct Sink {
    FILE* file;
    int error;
};

void Fail(png_structp png, Sink* sink, int code)
{
    // Only the first failure is kept, and a zero errno becomes EIO.
    if (sink->error == 0) sink->error = code != 0 ? code : EIO;
    png_longjmp(png, 1);
}

void WriteData(png_structp png, png_bytep data, size_t size)
{
    Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, sink->file) != size) Fail(png, sink, errno);
}

void FlushData(png_structp png)
{
    Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fflush(sink->file) != 0) Fail(png, sink, errno);
}

// libpng's own errors (out of memory, a bad size) end the write quietly: the
// caller names the file.
void Quiet(png_structp png, png_const_charp)
{
    Sink* sink = static_cast<Sink*>(png_get_error_ptr(png));
    Fail(png, sink, ENOMEM);
}

void NoWarning(png_structp, png_const_charp) {}

bool Write(png_structp png, png_infop info, const unsigned char* rgbBottomUp, int width, int height)
{
    // Every Fail lands here, so a failed write returns false without reaching the later calls.
    if (setjmp(png_jmpbuf(png))) return false;
    // Frames are many and large: speed matters more than size here.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The buffer's last row is the picture's top: with height 2, the row at offset width*3 goes
    // out before the one at offset 0.
    for (int y = height - 1; y >= 0; --y) {
        png_write_row(png, const_cast<png_bytep>(rgbBottomUp + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WritePng(const char* path, const unsigned char* rgbBottomUp, int width, int height, int* error)
{
    Sink sink = {std::fopen(path, "wb"), 0};
    if (!sink.file) {
        if (error) *error = errno;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Quiet, NoWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &sink, WriteData, FlushData);
        ok = Write(png, info, rgbBottomUp, width, height);
    } else {
        sink.error = ENOMEM;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // The last bytes reach the disk only now: a full one may refuse them here.
    if (std::fclose(sink.file) != 0 && ok) {
        // Only a close failure after a clean write sets the code; an earlier error's code is kept.
        sink.error = errno;
        ok = false;
    }
    if (!ok) {
        std::remove(path);
        if (error) *error = sink.error != 0 ? sink.error : EIO;
    }
    return ok;
}
