// Proves a prefix of scripts/web-deps usable: built with the flags its
// pkg-config files give and run under node, it uses each library the way the
// browser player will and prints OK when all of them work.
#include <GL/glu.h>
#include <SDL.h>
#include <expat.h>
#include <libopenmpt/libopenmpt.h>
#include <png.h>
#include <sndfile.h>
#include <zlib.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Bytes no module format takes: a fixed pseudo-random sequence.
Bytes Garbage(std::size_t size)
{
    // A linear congruential step from a fixed seed; only the top byte of each 32-bit state is
    // kept, as the low bits of such a generator repeat quickly.
    Bytes bytes(size);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

// The player draws through GL entry points of its own; GLU calls them by
// name, so they are what a link against libGLU.a resolves to.
double g_ortho[6] = {};
// Set only by glOrtho below; CheckGlu reads it with the six arguments to see that GLU's call
// arrived.
bool g_ortho_called = false;

}  // namespace

// Defined with C linkage and GL's signature so its unmangled name is the symbol libGLU's
// gluOrtho2D calls; it only records the arguments.
extern "C" void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_value,
                        GLdouble far_value)
{
    const double values[6] = {left, right, bottom, top, near_value, far_value};
    std::memcpy(g_ortho, values, sizeof values);
    g_ortho_called = true;
}

namespace {

std::string CheckSdl()
{
    // SDL_Init(0) starts no subsystem, enough to prove the library links and runs; SDL_GetVersion
    // reports the linked library's version.
    if (SDL_Init(0) != 0) return std::string("SDL_Init: ") + SDL_GetError();
    SDL_version version;
    SDL_GetVersion(&version);
    SDL_Quit();
    if (version.major != 2) return "SDL_GetVersion gives major " + std::to_string(version.major);
    return {};
}

std::string CheckGlu()
{
    // GLU's text for GLU_INVALID_ENUM is "invalid enumerant"; any other text, or none, fails the
    // check.
    const auto* message = reinterpret_cast<const char*>(gluErrorString(GLU_INVALID_ENUM));
    if (message == nullptr || std::strcmp(message, "invalid enumerant") != 0) return "gluErrorString";
    gluOrtho2D(0, 640, 0, 480);
    // gluOrtho2D is glOrtho with near -1 and far 1, so these are the arguments the recorder must
    // hold.
    const double expected[6] = {0, 640, 0, 480, -1, 1};
    if (!g_ortho_called || std::memcmp(g_ortho, expected, sizeof expected) != 0)
        return "gluOrtho2D did not reach the program's own glOrtho";
    return {};
}

// A four-channel module with one looped square-wave sample played at row 0.
Bytes TinyModule()
{
    // One pattern is 64 rows of 4 channels at 4 bytes each (1024 bytes); the sample is 256 16-bit
    // words, 512 bytes.
    constexpr std::size_t kHeader = 1084, kPattern = 64 * 4 * 4, kSampleWords = 256;
    Bytes mod(kHeader + kPattern + kSampleWords * 2, 0);
    // Sample headers follow the 20-byte title; lengths are stored high byte first in words, so 256
    // becomes the bytes 1 and 0.
    unsigned char* sample = &mod[20];
    sample[22] = kSampleWords >> 8;
    sample[23] = kSampleWords & 0xff;
    sample[25] = 64;                 // volume
    sample[28] = kSampleWords >> 8;  // loop over the whole sample
    sample[29] = kSampleWords & 0xff;
    mod[950] = 1;    // one order
    mod[951] = 127;  // restart position
    std::memcpy(&mod[1080], "M.K.", 4);
    unsigned char* note = &mod[kHeader];
    // The sample number is split over the high nibbles of bytes 0 and 2; the period fills the low
    // nibble of byte 0 and all of byte 1.
    note[0] = 0x01;  // sample 1, period 428 (C-3)
    note[1] = 0xac;
    note[2] = 0x10;
    // As signed 8-bit samples, 0xc0 and 0x40 are -64 and +64, alternating every 16 bytes: a square
    // wave with a 32-byte period.
    for (std::size_t i = 0; i < kSampleWords * 2; ++i)
        mod[kHeader + kPattern + i] = (i / 16) % 2 ? 0x40 : 0xc0;
    return mod;
}

std::string CheckOpenmpt()
{
    // Garbage first: the C interface must both return null and set an error code, and the C++ one
    // must throw.
    const Bytes garbage = Garbage(4096);
    int error = OPENMPT_ERROR_OK;
    const char* error_message = nullptr;
    openmpt_module* bad =
        openmpt_module_create_from_memory2(garbage.data(), garbage.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, &error, &error_message, nullptr);
    openmpt_free_string(error_message);
    if (bad != nullptr) {
        openmpt_module_destroy(bad);
        return "garbage loads as a module";
    }
    if (error == OPENMPT_ERROR_OK) return "garbage fails without an error code";

    try {
        std::ostringstream log;
        // If this constructor returns, garbage was accepted; the catch below is the passing path.
        openmpt::module module(std::vector<std::uint8_t>(garbage.begin(), garbage.end()), log);
        return "garbage loads as a module through the C++ interface";
    } catch (const openmpt::exception&) {
        // What the player relies on: the library's throw reaches the caller.
    }

    const Bytes mod = TinyModule();
    openmpt_module* good =
        openmpt_module_create_from_memory2(mod.data(), mod.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, &error, &error_message, nullptr);
    openmpt_free_string(error_message);
    if (good == nullptr) return "a valid module does not load (error " + std::to_string(error) + ")";
    // Interleaved stereo takes two floats per frame; 4800 frames at 48000 Hz is a tenth of a
    // second.
    std::vector<float> frames(2 * 4800);
    const std::size_t count = openmpt_module_read_interleaved_float_stereo(good, 48000, 4800, frames.data());
    openmpt_module_destroy(good);
    float peak = 0;
    for (float f : frames)
        peak = std::fmax(peak, std::fabs(f));
    // A short read or a peak below 0.01 means the note at row 0 was not heard.
    if (count != 4800) return "the module renders " + std::to_string(count) + " frames of 4800";
    if (peak < 0.01f) return "the module renders silence";
    return {};
}

std::string CheckZlib()
{
    const std::string text(1000, 'z');
    // compressBound gives the most compress2 can need; compress2 then lowers packed_size to the
    // bytes it wrote, which uncompress is handed.
    uLongf packed_size = compressBound(text.size());
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9) != Z_OK)
        return "compress2";
    std::string unpacked(text.size(), '\0');
    uLongf unpacked_size = unpacked.size();
    if (uncompress(reinterpret_cast<Bytef*>(&unpacked[0]), &unpacked_size, packed.data(), packed_size) != Z_OK ||
        unpacked != text)
        return "uncompress does not give the text back";
    return {};
}

std::string CheckPng()
{
    // Four RGBA pixels; the last is half transparent, so an exact match shows alpha and colour
    // both pass through unchanged.
    const unsigned char pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 128};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call, without a buffer, only reports the size the PNG will take; the second writes
    // into a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) return image.message;
    Bytes file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr)) return image.message;

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, file.data(), size)) return read.message;
    // The format is set after the header is read, so libpng converts whatever the file holds to
    // 8-bit RGBA.
    read.format = PNG_FORMAT_RGBA;
    unsigned char back[sizeof pixels] = {};
    if (!png_image_finish_read(&read, nullptr, back, 0, nullptr)) return read.message;
    if (std::memcmp(back, pixels, sizeof pixels) != 0) return "the pixels read back differ";
    return {};
}

std::string CheckJpeg()
{
    constexpr int kSide = 16;
    Bytes gray(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        gray[i] = static_cast<unsigned char>((i % kSide) * 16);

    jpeg_error_mgr errors;
    jpeg_compress_struct out;
    out.err = jpeg_std_error(&errors);
    jpeg_create_compress(&out);
    unsigned char* file = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the output itself and sets `file` and `size` as compression ends;
    // the buffer is released with free below.
    jpeg_mem_dest(&out, &file, &size);
    out.image_width = kSide;
    out.image_height = kSide;
    out.input_components = 1;
    out.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, 95, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        JSAMPROW row = &gray[out.next_scanline * kSide];
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);

    jpeg_decompress_struct in;
    in.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, file, size);
    jpeg_read_header(&in, TRUE);
    jpeg_start_decompress(&in);
    Bytes back(kSide * kSide);
    while (in.output_scanline < in.output_height) {
        JSAMPROW row = &back[in.output_scanline * kSide];
        jpeg_read_scanlines(&in, &row, 1);
    }
    const bool size_kept = in.output_width == kSide && in.output_height == kSide && in.output_components == 1;
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    std::free(file);
    if (!size_kept) return "the decoded picture has another size";
    // JPEG is lossy, so each pixel may be off by up to 8 of 255 and still pass.
    for (int i = 0; i < kSide * kSide; ++i)
        if (std::abs(back[i] - gray[i]) > 8) return "the decoded pixels differ from the encoded ones";
    return {};
}

// A file in memory for libsndfile's virtual input and output.
struct MemoryFile {
    Bytes bytes;
    // One offset serves reading and writing; CheckSndfile sets it back to 0 between the two.
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->bytes.size(); }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    // SEEK_END counts from the current size; a target before byte 0 is refused with -1, but one
    // past the end is allowed.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->bytes.size();
    if (base + offset < 0) return -1;
    file->position = base + offset;
    return file->position;
}

sf_count_t MemoryRead(void* data, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = file->bytes.size();
    const sf_count_t available = file->position < size ? size - file->position : 0;
    if (count > available) count = available;
    if (count > 0) std::memcpy(data, file->bytes.data() + file->position, count);
    file->position += count;
    return count;
}

sf_count_t MemoryWrite(const void* data, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    // Writing past the end grows the vector, and resize fills any gap a forward seek left with
    // zeros.
    if (file->position + count > static_cast<sf_count_t>(file->bytes.size()))
        file->bytes.resize(file->position + count);
    std::memcpy(file->bytes.data() + file->position, data, count);
    file->position += count;
    return count;
}

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

std::string CheckSndfile()
{
    // The callbacks go in SF_VIRTUAL_IO's order: length, seek, read, write, tell.
    SF_VIRTUAL_IO io = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    constexpr int kRate = 44100, kFrames = kRate / 2;
    const double pi = std::acos(-1.0);

    MemoryFile file;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) return std::string("no Ogg/Vorbis writer: ") + sf_strerror(nullptr);
    std::vector<float> tone(kFrames);
    for (int i = 0; i < kFrames; ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * pi * 440 * i / kRate));
    sf_writef_float(out, tone.data(), kFrames);
    sf_close(out);

    // Writing left the position at the end, so reading starts again from byte 0.
    file.position = 0;
    SF_INFO read_info{};
    SNDFILE* in = sf_open_virtual(&io, SFM_READ, &read_info, &file);
    if (in == nullptr) return std::string("the Ogg/Vorbis file does not open: ") + sf_strerror(nullptr);
    std::vector<float> back(kFrames);
    const sf_count_t count = sf_readf_float(in, back.data(), kFrames);
    sf_close(in);
    if ((read_info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_OGG || read_info.samplerate != kRate)
        return "the file reads back in another format";
    // Vorbis may give back fewer frames than were written; up to 1024 missing still passes, so at
    // least 21026 of 22050 must return.
    if (count < kFrames - 1024) return "only " + std::to_string(count) + " frames read back";
    double energy = 0;
    for (sf_count_t i = 0; i < count; ++i)
        energy += back[i] * back[i];
    const double rms = std::sqrt(energy / count);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; lossy coding may move it
    // by up to 0.05.
    if (std::fabs(rms - 0.5 / std::sqrt(2.0)) > 0.05) return "the tone reads back at RMS " + std::to_string(rms);

    MemoryFile junk;
    junk.bytes = Garbage(512);
    SF_INFO junk_info{};
    // 512 bytes of garbage must not open in any format libsndfile knows.
    if (SNDFILE* opened = sf_open_virtual(&io, SFM_READ, &junk_info, &junk)) {
        sf_close(opened);
        return "garbage opens as a sound file";
    }
    return {};
}

void XMLCALL CountElement(void* user, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(user); }

std::string CheckExpat()
{
    // Each parse uses a fresh parser that counts start tags into `*elements` and frees it before
    // returning whether the whole text was well formed.
    const auto parse = [](const std::string& text, int* elements) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, elements);
        XML_SetElementHandler(parser, CountElement, nullptr);
        const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return parsed;
    };
    int elements = 0;
    if (!parse("<demo a='1'><scene/></demo>", &elements) || elements != 2) return "a small document";
    if (parse("<demo><scene></demo>", &elements)) return "a malformed document parses";
    return {};
}

}  // namespace

int main()
{
    struct Check {
        const char* name;
        std::string (*run)();
    };
    const Check checks[] = {{"SDL2", CheckSdl},        {"GLU", CheckGlu},    {"libopenmpt", CheckOpenmpt},
                            {"zlib", CheckZlib},       {"libpng", CheckPng}, {"libjpeg", CheckJpeg},
                            {"sndfile", CheckSndfile}, {"expat", CheckExpat}};
    bool all = true;
    // Every check runs even after one fails, so the printout names each library's state; the exit
    // status is 0 only when all work.
    for (const Check& check : checks) {
        const std::string problem = check.run();
        std::printf("%s: %s\n", check.name, problem.empty() ? "works" : problem.c_str());
        all = all && problem.empty();
    }
    std::printf("%s\n", all ? "OK" : "FAILED");
    return all ? 0 : 1;
}
