#include "textures/jpeg_reader.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf escape;
};

// The library's fatal errors may not return into it: leave the decode.
void FatalError(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->escape, 1);
}

struct MemorySource {
    jpeg_source_mgr base;
    JOCTET endOfImage[2];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// No more data will come: end the picture with an end-of-image marker, so a
// truncated file finishes instead of waiting forever.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->endOfImage[0] = 0xFF;
    src->endOfImage[1] = JPEG_EOI;
    src->base.next_input_byte = src->endOfImage;
    src->base.bytes_in_buffer = 2;
    return TRUE;
}

// A skip past the end stops at the end; the next read then ends the picture.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    size_t n = static_cast<size_t>(count);
    if (n > src->bytes_in_buffer) n = src->bytes_in_buffer;
    src->next_input_byte += n;
    src->bytes_in_buffer -= n;
}

void UseMemorySource(j_decompress_ptr cinfo, const unsigned char* data, uint32_t size)
{
    MemorySource* src = static_cast<MemorySource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    src->base.init_source = InitSource;
    src->base.fill_input_buffer = FillInputBuffer;
    src->base.skip_input_data = SkipInputData;
    src->base.resync_to_restart = jpeg_resync_to_restart;
    src->base.term_source = TermSource;
    src->base.next_input_byte = data;
    src->base.bytes_in_buffer = size;
    cinfo->src = &src->base;
}

// Everything that must survive a longjmp out of the library lives here,
// outside the frame that calls setjmp.
struct Decode {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Image* image;
};

bool Run(Decode* d)
{
    j_decompress_ptr cinfo = &d->cinfo;
    jpeg_read_header(cinfo, TRUE);
    int bits = cinfo->num_components == 1 ? 8 : cinfo->num_components == 3 ? 24 : 0;
    if (bits == 0) return false;

    jpeg_start_decompress(cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo->output_width) * cinfo->output_components;
    if (cinfo->output_components * 8 != bits || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height) {
        return false;
    }
    d->image = NewImage(static_cast<int32_t>(cinfo->image_width),
                        static_cast<int32_t>(cinfo->image_height), bits);
    if (!d->image) return false;

    // Rows go straight into the picture, a few at a time.
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        JDIMENSION first = cinfo->output_scanline;
        JDIMENSION count = cinfo->output_height - first;
        if (count > 16) count = 16;
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = d->image->pixels + (first + i) * rowBytes;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

Image* ReadJpeg(const unsigned char* data, uint32_t size)
{
    if (!data) return nullptr;
    Decode* d = new Decode();
    d->image = nullptr;
    d->cinfo.err = jpeg_std_error(&d->err.base);
    d->err.base.error_exit = FatalError;
    if (setjmp(d->err.escape)) {
        jpeg_destroy_decompress(&d->cinfo);
        FreeImage(d->image);
        delete d;
        return nullptr;
    }
    jpeg_create_decompress(&d->cinfo);
    UseMemorySource(&d->cinfo, data, size);
    bool ok = Run(d);
    jpeg_destroy_decompress(&d->cinfo);
    Image* image = d->image;
    delete d;
    if (!ok) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}
