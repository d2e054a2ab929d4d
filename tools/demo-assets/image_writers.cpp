/*
 * Encodes byte pixels as TGA, PNG or JPEG files held in memory. Each encoder first checks that the
 * buffer holds exactly width × height × channels bytes and returns an empty vector if not. TGA is
 * written by hand as an 18-byte header followed by the pixels reordered to blue, green, red (and
 * alpha). PNG goes through libpng with a callback that appends to the result. JPEG goes through
 * libjpeg into a heap buffer that is copied out and then freed. Both libraries report errors by
 * longjmp back to a setjmp in the encoder, which releases the library state and returns empty.
 */
#include "tools/demo-assets/image_writers.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "base/little_endian.h"

std::vector<uint8_t> EncodeTga(const std::vector<uint8_t>& pixels, int width, int height, int bitsPerPixel)
{
    // The header's width and height fields are 16 bits wide, hence the 0xFFFF limit.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return {};
    const size_t bpp = static_cast<size_t>(bitsPerPixel / 8);
    if (pixels.size() != static_cast<size_t>(width) * height * bpp) return {};
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Width and height sit at header offsets 12 and 14; the ID, colour-map and origin fields stay
    // zero.
    Put16(&out[12], static_cast<uint32_t>(width));
    Put16(&out[14], static_cast<uint32_t>(height));
    out[16] = static_cast<uint8_t>(bitsPerPixel);
    // Bit 5: top-left origin; low bits: number of alpha bits.
    out[17] = static_cast<uint8_t>(0x20 | (bitsPerPixel == 32 ? 8 : 0));
    out.reserve(out.size() + pixels.size());
    // The file stores each pixel as B, G, R(, A), so the red and blue bytes swap places.
    for (size_t i = 0; i < pixels.size(); i += bpp) {
        out.push_back(pixels[i + 2]);
        out.push_back(pixels[i + 1]);
        out.push_back(pixels[i]);
        if (bpp == 4) out.push_back(pixels[i + 3]);
    }
    return out;
}

// Appends every chunk libpng produces to the vector registered as its I/O pointer.
static void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output goes to memory, so there is nothing to flush.
static void PngFlush(png_structp) {}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& pixels, int width, int height, int channels)
{
    if ((channels != 3 && channels != 4) || width <= 0 || height <= 0) return {};
    if (pixels.size() != static_cast<size_t>(width) * height * channels) return {};
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng jumps back here on any later error, and the partly written vector is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    // Level 9 gives the smallest files at the cost of encoding time.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data() + stride * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// mgr must stay first: libjpeg passes back only the jpeg_error_mgr pointer, and JpegFail casts it
// to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the program, with a jump back to EncodeJpeg's
// setjmp.
void JpegFail(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Drops warning and trace messages instead of printing them.
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& samples, int width, int height, const JpegOptions& options)
{
    const int components = options.components;
    if (components != 1 && components != 3 && components != 4) return {};
    if (width <= 0 || height <= 0 || samples.size() != static_cast<size_t>(width) * height * components) return {};
    // Everything the error path needs lives behind pointers fixed before
    // setjmp, so nothing it reads can be lost to the jump.
    struct State {
        jpeg_compress_struct cinfo;
        JpegError err;
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
    };
    std::unique_ptr<State> s(new State());
    jpeg_compress_struct* const cinfo = &s->cinfo;
    cinfo->err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = JpegFail;
    s->err.mgr.emit_message = JpegQuiet;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(cinfo);
        std::free(s->buffer);
        return {};
    }
    jpeg_create_compress(cinfo);
    // jpeg_mem_dest allocates the buffer with malloc and sets size when compression finishes, so
    // both the error path and the normal path release it with std::free.
    jpeg_mem_dest(cinfo, &s->buffer, &s->size);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = components;
    cinfo->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so it is set first. Every option below must follow
    // this call, or the defaults would overwrite it.
    jpeg_set_defaults(cinfo);
    cinfo->write_JFIF_header = options.jfif ? TRUE : FALSE;
    // TRUE forces baseline-compatible quantization tables, with values clamped to 8 bits.
    jpeg_set_quality(cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(cinfo);
    cinfo->arith_code = options.arithmetic ? TRUE : FALSE;
    cinfo->restart_in_rows = options.restartRows;
    // The default sampling halves the chroma of colour input; a factor of 1 on every component
    // keeps full resolution.
    if (options.fullChroma) {
        for (int c = 0; c < cinfo->num_components; ++c)
            cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(cinfo, TRUE);
    // Markers must go after jpeg_start_compress and before the first scanline; JPEG_APP0 + 1 is
    // the APP1 marker.
    if (!options.app1.empty()) {
        jpeg_write_marker(cinfo, JPEG_APP0 + 1, options.app1.data(), static_cast<unsigned>(options.app1.size()));
    }
    const size_t stride = static_cast<size_t>(width) * components;
    // Rows go in one at a time, top first, straight from the input buffer.
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + stride * cinfo->next_scanline);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    std::vector<uint8_t> out(s->buffer, s->buffer + s->size);
    jpeg_destroy_compress(cinfo);
    std::free(s->buffer);
    return out;
}

// Shorthand for the default options (3-component RGB, baseline JFIF) with only the quality
// changed.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality)
{
    JpegOptions options;
    options.quality = quality;
    return EncodeJpeg(rgb, width, height, options);
}
