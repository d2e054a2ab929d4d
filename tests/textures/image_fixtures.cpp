/*
 * Builds image files in memory for the texture tests. EncodePng drives libpng with a callback that
 * appends each write to a vector. EncodeJpeg passes a recipe's options to the asset tool's JPEG
 * writer. MakeTga places an 18-byte header before a raw body, and ExactBlock copies bytes into a
 * heap block of an exact size.
 */
#include "tests/textures/image_fixtures.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "base/little_endian.h"
#include "tools/demo-assets/image_writers.h"

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the output vector handed to png_set_write_fn, so libpng's output is
    // appended in order.
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

}  // namespace

Bytes EncodePng(const PngRecipe& recipe)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp to this point. The partial output is then dropped and an
    // empty vector returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    // Smaller compression buffers split the image data into more IDAT chunks.
    if (recipe.idatSize > 0) png_set_compression_buffer_size(png, recipe.idatSize);
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colourType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < recipe.palette.size(); i += 3) {
        palette.push_back({recipe.palette[i], recipe.palette[i + 1], recipe.palette[i + 2]});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // One colour serves both cases: grey images read `gray` from transparent[0], and colour images
    // read red, green and blue.
    png_color_16 colour = {};
    colour.gray = recipe.transparent[0];
    colour.red = recipe.transparent[0];
    colour.green = recipe.transparent[1];
    colour.blue = recipe.transparent[2];
    if (!recipe.paletteAlpha.empty() || recipe.hasTransparentColour) {
        png_set_tRNS(png, info, recipe.paletteAlpha.empty() ? nullptr : recipe.paletteAlpha.data(),
                     static_cast<int>(recipe.paletteAlpha.size()), recipe.hasTransparentColour ? &colour : nullptr);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // png_write_image takes non-const row pointers, so the rows come from a copy of the const
    // recipe.
    std::vector<Bytes> copy = recipe.rows;
    rows.reserve(copy.size());
    for (Bytes& r : copy)
        rows.push_back(r.data());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeJpeg(const JpegRecipe& recipe)
{
    JpegOptions options;
    options.components = recipe.components;
    options.quality = recipe.quality;
    options.jfif = recipe.jfif;
    options.progressive = recipe.progressive;
    options.arithmetic = recipe.arithmetic;
    if (recipe.exif) options.app1 = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
    return EncodeJpeg(recipe.samples, recipe.width, recipe.height, options);
}

Bytes MakeTga(int type, int width, int height, int bits, const Bytes& body)
{
    // Header fields not set here stay zero. Byte 2 is the image type, 12 and 14 hold width and
    // height, and 16 holds the bits per pixel.
    Bytes out(18 + body.size(), 0);
    out[2] = static_cast<unsigned char>(type);
    Put16(&out[12], static_cast<uint32_t>(width));
    Put16(&out[14], static_cast<uint32_t>(height));
    out[16] = static_cast<unsigned char>(bits);
    for (size_t i = 0; i < body.size(); ++i)
        out[18 + i] = body[i];
    return out;
}

ExactBlock::ExactBlock(const Bytes& bytes, size_t n)
    : block(new unsigned char[n ? n : 1]), size(static_cast<uint32_t>(n))
{
    // A zero size still allocates one byte, so `block` is never null for delete[]. At most min(n,
    // bytes.size()) bytes are copied, so a smaller n cuts a file short.
    if (n) memcpy(block, bytes.data(), n < bytes.size() ? n : bytes.size());
}
