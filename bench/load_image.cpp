// LoadImage against the bare library calls decoding the same bytes: the
// driver's own work (signature test, bounded sources, the Image record) must
// stay a small fraction of the decode.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "textures/texture_server.h"
#include "tools/demo-assets/image_writers.h"

namespace {

typedef std::vector<unsigned char> Bytes;
// Side of every test picture in pixels. BareTga uses it instead of reading the header, so the TGA
// file must stay kSize square.
const int kSize = 512;

// A picture with smooth gradients and some grain, like a demo texture.
Bytes Picture(int channels)
{
    // Interleaved samples, with rows top to bottom and no padding: 512 x 512 x 3 is 786432 bytes.
    Bytes samples(static_cast<size_t>(kSize) * kSize * channels);
    // A fixed seed for the linear congruential step gives the same picture, and so the same
    // encoded files, on every run.
    unsigned seed = 12345;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Bits 16 to 19 of the state give grain from 0 to 15. The low bits of such a generator
            // repeat with much shorter periods than the high ones.
            int grain = static_cast<int>((seed >> 16) & 15);
            unsigned char* p = &samples[(static_cast<size_t>(y) * kSize + x) * channels];
            // Values wrap through the mask: x 511 with grain 3 gives 255 + 3 = 258, and 258 & 0xFF
            // is 2.
            p[0] = static_cast<unsigned char>((x / 2 + grain) & 0xFF);
            p[1] = static_cast<unsigned char>((y / 2 + grain) & 0xFF);
            p[2] = static_cast<unsigned char>(((x + y) / 4 + grain) & 0xFF);
            // Alpha falls from 255 at the left edge to 0 at x 510 and 511.
            if (channels == 4) p[3] = static_cast<unsigned char>(255 - x / 2);
        }
    }
    return samples;
}

const Bytes& JpegFile()
{
    // The encode runs once, on the first call, and the file is kept for the whole run, so it never
    // falls inside a timed loop.
    static Bytes file = EncodeJpeg(Picture(3), kSize, kSize, 90);
    return file;
}

// libpng write callback. It appends each encoded chunk to the vector that was passed to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

const Bytes& PngFile()
{
    // The lambda runs once, at the first call, and writes an 8-bit RGBA, non-interlaced PNG.
    static Bytes file = [] {
        Bytes samples = Picture(4);
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendPng, nullptr);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSize; ++y)
            png_write_row(png, &samples[static_cast<size_t>(y) * kSize * 4]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const Bytes& TgaFile()
{
    static Bytes file = [] {
        Bytes samples = Picture(3);
        // An 18-byte header with no image ID and no colour map, then the samples copied unchanged.
        Bytes out(18 + samples.size(), 0);
        // Image type 2 is uncompressed true-colour.
        out[2] = 2;
        // Width and height are 16-bit little-endian fields at offsets 12 and 14: 512 gives the
        // bytes 0x00 and 0x02.
        out[12] = kSize & 0xFF;
        out[13] = kSize >> 8;
        out[14] = kSize & 0xFF;
        out[15] = kSize >> 8;
        // 24 bits per pixel. Byte 17 stays 0, which means no alpha bits and rows from bottom to
        // top.
        out[16] = 24;
        memcpy(out.data() + 18, samples.data(), samples.size());
        return out;
    }();
    return file;
}

// Times the driver path: load into an Image and free it in each iteration. The byte rate counts
// encoded file bytes, not pixels.
void Load(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        Image* image = LoadImageFromMemory(file.data(), static_cast<uint32_t>(file.size()));
        // A failed load ends the benchmark with an error instead of timing the quick failure path.
        if (!image) {
            state.SkipWithError("no image");
            break;
        }
        // Keeps the pixels observable, so the compiler cannot drop the load as unused.
        benchmark::DoNotOptimize(image->pixels);
        FreeImage(image);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}

void BM_LoadImageJpeg(benchmark::State& state) { Load(state, JpegFile()); }
void BM_LoadImagePng(benchmark::State& state) { Load(state, PngFile()); }
void BM_LoadImageTga(benchmark::State& state) { Load(state, TgaFile()); }

// The bare libjpeg decode: the library's own memory source, one buffer.
unsigned char* BareJpeg(const Bytes& file)
{
    // There is no setjmp here: errors go to libjpeg's standard manager, whose fatal handler exits
    // the process.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // Decodes straight from the vector's bytes.
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // Bytes per output row: 512 x 3 = 1536 for this file.
    const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(stride * cinfo.output_height));
    // Decodes one scanline per call into its place in the single buffer. The caller frees the
    // buffer with free().
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

// Read position and remaining length for the libpng read callback.
struct Cursor {
    const unsigned char* data;
    size_t left;
};

void ReadBare(png_structp png, png_bytep out, png_size_t count)
{
    Cursor* c = static_cast<Cursor*>(png_get_io_ptr(png));
    // A request past the end raises a libpng error, which long-jumps back to the setjmp in
    // BarePng.
    if (count > c->left) png_error(png, "short");
    memcpy(out, c->data, count);
    c->data += count;
    c->left -= count;
}

// The bare libpng decode of an 8-bit RGBA file: no transformation needed.
unsigned char* BarePng(const Bytes& file)
{
    Cursor cursor = {file.data(), file.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by long-jumping to this point, so the setjmp must come before the
    // first call that can fail. The structs are destroyed on that path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &cursor, ReadBare);
    png_read_info(png, info);
    // Row size as stored, 512 x 4 = 2048 bytes, because no transformation is set.
    const size_t stride = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    unsigned char* pixels = static_cast<unsigned char*>(malloc(stride * height));
    // png_read_image takes one pointer per row, and each one points into the single buffer.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

// TGA has no library: the least a decoder can do is one pass that swaps
// blue and red into a new block.
unsigned char* BareTga(const Bytes& file)
{
    // Takes the layout from TgaFile as given: kSize square, 24-bit, pixels from byte 18. Nothing
    // is checked.
    const size_t count = static_cast<size_t>(kSize) * kSize;
    unsigned char* pixels = static_cast<unsigned char*>(malloc(count * 3));
    const unsigned char* in = file.data() + 18;
    for (size_t i = 0; i < count; ++i) {
        // Swaps bytes 0 and 2 of each pixel and keeps the middle byte.
        pixels[i * 3] = in[i * 3 + 2];
        pixels[i * 3 + 1] = in[i * 3 + 1];
        pixels[i * 3 + 2] = in[i * 3];
    }
    return pixels;
}

// A bare decoder returns a malloc'd buffer, which the caller frees.
typedef unsigned char* (*BareDecode)(const Bytes&);

// The same loop as Load, but for a bare decoder, so each format's pair of rows reports comparable
// times and byte rates.
void Bare(benchmark::State& state, const Bytes& file, BareDecode decode)
{
    for (auto _ : state) {
        unsigned char* pixels = decode(file);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}

void BM_BareJpeg(benchmark::State& state) { Bare(state, JpegFile(), BareJpeg); }
void BM_BarePng(benchmark::State& state) { Bare(state, PngFile(), BarePng); }
void BM_BareTga(benchmark::State& state) { Bare(state, TgaFile(), BareTga); }

// CPU time of this thread only. Time the thread spends descheduled is not counted.
double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Both decodes in every iteration, in alternating order, timed on this
// thread's CPU clock: a busy machine slows both alike, so the ratio holds
// where separate runs drift. Reports the driver's overhead in percent.
void Paired(benchmark::State& state, const Bytes& file, BareDecode decode)
{
    // Seconds summed per path, and the iteration count used for the per-iteration means.
    double bare = 0, driver = 0;
    int64_t n = 0;
    for (auto _ : state) {
        for (int order = 0; order < 2; ++order) {
            // The order flips on every iteration. When n is even the bare decode runs first; when
            // n is odd the driver runs first. Any warmth left by the earlier decode is then shared
            // evenly between the two.
            if ((n + order) % 2 == 0) {
                double t0 = ThreadSeconds();
                unsigned char* pixels = decode(file);
                benchmark::DoNotOptimize(pixels);
                free(pixels);
                bare += ThreadSeconds() - t0;
            } else {
                double t0 = ThreadSeconds();
                Image* image = LoadImageFromMemory(file.data(), static_cast<uint32_t>(file.size()));
                benchmark::DoNotOptimize(image);
                FreeImage(image);
                driver += ThreadSeconds() - t0;
            }
        }
        n++;
    }
    // Results go to custom counters. The benchmark's own time covers both decodes together.
    state.counters["bare_us"] = bare / n * 1e6;
    state.counters["driver_us"] = driver / n * 1e6;
    // Driver time over bare time, minus one: a ratio of 1.05 reports 5 percent.
    state.counters["overhead_pct"] = (driver / bare - 1) * 100;
}

void BM_PairedJpeg(benchmark::State& state) { Paired(state, JpegFile(), BareJpeg); }
void BM_PairedPng(benchmark::State& state) { Paired(state, PngFile(), BarePng); }
void BM_PairedTga(benchmark::State& state) { Paired(state, TgaFile(), BareTga); }

}  // namespace

// Each bare run is registered just before the driver run for the same format, so the report lists
// them side by side.
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadImageJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadImagePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareTga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadImageTga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairedJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairedPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairedTga)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
