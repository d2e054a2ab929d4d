#include "textures/jpeg_reader.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    void (*standardMessage)(j_common_ptr, int);
    jmp_buf escape;
    bool dataEnded;  // the scan's data ran out (end of file or a marker)
};

// The library's fatal errors may not return into it: leave the decode.
void FatalError(j_common_ptr cinfo)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->escape, 1);
}

// The two warnings that say the entropy-coded data has run out; the library
// then goes on making blocks from nothing.
void NoteMessage(j_common_ptr cinfo, int level)
{
    ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && (err->base.msg_code == JWRN_JPEG_EOF || err->base.msg_code == JWRN_HIT_MARKER)) {
        err->dataEnded = true;
    }
    err->standardMessage(cinfo, level);
}

struct MemorySource {
    jpeg_source_mgr base;
    JOCTET endOfImage[2];
};

// The library's own working memory (progressive and multi-scan files keep
// every coefficient of the picture): at most what the largest picture's
// pixels take.
const long kLibraryMemory = static_cast<long>(kMaxImagePixels * 3);

// Every block of a Huffman-coded scan that carries DC values takes at least
// one bit; a file of several scans needs such a scan over all its blocks.
const uint64_t kMostBlocksPerByte = 8;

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
    MemorySource* src = static_cast<MemorySource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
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

uint64_t BlockCount(j_decompress_ptr cinfo)
{
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& c = cinfo->comp_info[i];
        blocks += static_cast<uint64_t>(c.width_in_blocks) * c.height_in_blocks;
    }
    return blocks;
}

bool Run(Decode* d, uint32_t size, bool greyAsRgb)
{
    j_decompress_ptr cinfo = &d->cinfo;
    jpeg_read_header(cinfo, TRUE);
    int bits = cinfo->num_components == 1 ? 8 : cinfo->num_components == 3 ? 24 : 0;
    if (bits == 0) return false;
    if (!ImageSizeAllowed(cinfo->image_width, cinfo->image_height)) return false;
    // Arithmetic coding (which the release 6b library never decoded) can
    // state a huge picture in a few bytes; Huffman coding cannot.
    if (cinfo->arith_code) return false;
    if (jpeg_has_multiple_scans(cinfo) && BlockCount(cinfo) > kMostBlocksPerByte * size) return false;
    cinfo->mem->max_memory_to_use = kLibraryMemory;
    if (bits == 8 && greyAsRgb) {
        cinfo->out_color_space = JCS_RGB;
        bits = 24;
    }

    jpeg_start_decompress(cinfo);
    const size_t rowBytes = static_cast<size_t>(cinfo->output_width) * cinfo->output_components;
    if (cinfo->output_components * 8 != bits || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height) {
        return false;
    }
    // Cleared: rows the data does not reach stay black.
    d->image = NewImage(static_cast<int32_t>(cinfo->image_width), static_cast<int32_t>(cinfo->image_height), bits);
    if (!d->image) return false;

    // A file of one scan is decoded row by row from here on: once its data
    // runs out, the rows after it would be made from nothing, so decoding
    // stops there. (Files of several scans have read all their data already.)
    const bool endedBeforeRows = d->err.dataEnded;

    // Rows go straight into the picture, a few at a time.
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        if (d->err.dataEnded && !endedBeforeRows) {
            jpeg_abort_decompress(cinfo);
            return true;
        }
        JDIMENSION first = cinfo->output_scanline;
        JDIMENSION count = cinfo->output_height - first;
        if (count > 16) count = 16;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = d->image->pixels + (first + i) * rowBytes;
        if (jpeg_read_scanlines(cinfo, rows, count) == 0) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

Image* Decompress(const unsigned char* data, uint32_t size, bool greyAsRgb)
{
    if (!data) return nullptr;
    Decode* d = new Decode();
    d->image = nullptr;
    d->cinfo.err = jpeg_std_error(&d->err.base);
    d->err.base.error_exit = FatalError;
    d->err.standardMessage = d->err.base.emit_message;
    d->err.base.emit_message = NoteMessage;
    d->err.dataEnded = false;
    if (setjmp(d->err.escape)) {
        jpeg_destroy_decompress(&d->cinfo);
        FreeImage(d->image);
        delete d;
        return nullptr;
    }
    jpeg_create_decompress(&d->cinfo);
    UseMemorySource(&d->cinfo, data, size);
    bool ok = Run(d, size, greyAsRgb);
    jpeg_destroy_decompress(&d->cinfo);
    Image* image = d->image;
    delete d;
    if (!ok) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

Image* ReadJpeg(const unsigned char* data, uint32_t size) { return Decompress(data, size, false); }

Image* ReadJpegAsRgb(const unsigned char* data, uint32_t size) { return Decompress(data, size, true); }
