// fuzz-seeds OUTDIR [DEMO_SCRIPT] [DEMO_ASSETS_DIR]: writes the seed corpora
// of every fuzz target into OUTDIR/TARGET/, made here from our own code (the
// pack writer, the demo's image and module writers, libsndfile) and, when
// given, the sample demo's script and generated assets. Every run writes
// the same files.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <png.h>

#include "base/little_endian.h"
#include "pack_writer/rar_writer.h"
#include "tests/support/file_bytes.h"
#include "tools/demo-assets/image_writers.h"
#include "tools/demo-assets/xm_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Output root taken from the first argument. main sets it before any seed is made, and every Write
// puts its file under g_out/target.
std::string g_out;

// The target's directory is created on each call; mkdir failing on an existing directory is
// ignored. A file that cannot be opened is passed over with no message. An empty seed still leaves
// an empty file, because the file is opened and closed even when nothing is written.
void Write(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::string dir = g_out + "/" + target;
    mkdir(dir.c_str(), 0755);
    if (FILE* f = fopen((dir + "/" + name).c_str(), "wb")) {
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

// A file of the sample demo as a seed, when it is there.
void WriteFileAsSeed(const std::string& target, const std::string& name, const std::string& path)
{
    // An empty result writes no seed, whatever its cause, so an absent demo file leaves nothing
    // behind.
    const Bytes bytes = ReadFileBytes(path);
    if (!bytes.empty()) Write(target, name, bytes);
}

// The characters alone, with no terminating zero. ModelSeeds appends a zero itself where a name
// needs one.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A small picture with some structure: gradients and a diagonal.
Bytes Picture(int w, int h, int channels)
{
    Bytes p;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The red sample rises from 0 at the left edge to 255 at the right (w=8, x=7 gives
            // 7*255/7 = 255). Green does the same from top to bottom. The guard keeps a one-pixel
            // width or height from dividing by zero. Blue is 255 on the diagonal x == y and 40
            // elsewhere. The fourth sample, (x+y)*16, wraps at 256.
            p.push_back(static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1)));
            p.push_back(static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1)));
            p.push_back(static_cast<uint8_t>(x == y ? 255 : 40));
            if (channels == 4) p.push_back(static_cast<uint8_t>((x + y) * 16));
        }
    }
    return p;
}

// Run-length TGA (type 10): runs of equal pixels and raw packets.
Bytes RunLengthTga(int w, int h, int bits)
{
    const int bpp = bits / 8;
    // 18-byte header with every other field zero: byte 2 is the image type, bytes 12 and 14 hold
    // width and height through Put16, and byte 16 holds the bits per pixel.
    Bytes out(18, 0);
    out[2] = 10;
    Put16(&out[12], static_cast<uint32_t>(w));
    Put16(&out[14], static_cast<uint32_t>(h));
    out[16] = static_cast<uint8_t>(bits);
    int left = w * h;
    int k = 0;
    while (left > 0) {
        // Packets cover at most 5 pixels. For 9x4 that is 36 pixels: seven packets of 5 and a last
        // one of 1.
        const int n = left < 5 ? left : 5;
        // k++ % 2 reads 0 on the first pass, so packets alternate raw, run, raw, and so on,
        // starting with raw. A run packet sets the top bit of its count byte and carries one pixel
        // of bpp bytes. A raw packet carries n pixels, and its sample bytes wrap at 256.
        if (k++ % 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            for (int b = 0; b < bpp; ++b)
                out.push_back(static_cast<uint8_t>(30 * k + b));
        } else {
            out.push_back(static_cast<uint8_t>(n - 1));
            for (int i = 0; i < n * bpp; ++i)
                out.push_back(static_cast<uint8_t>(i * 17 + k));
        }
        left -= n;
    }
    return out;
}

// libpng's write callback: each block is appended to the Bytes that Png passed as the io pointer.
// The seed is built entirely in memory.
void PngWrite(png_structp png, png_bytep data, png_size_t n)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}

// Any colour type and depth; rows of made-up samples.
Bytes Png(int w, int h, int colourType, int depth, bool interlaced)
{
    Bytes out;
    // With no error handlers given, a libpng error jumps back to the setjmp below. That frees the
    // structs and returns an empty seed, which Write still stores as an empty file.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, w, h, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette images get 16 colours, each with its own alpha through tRNS.
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i) {
            palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), 99};
            alpha[i] = static_cast<png_byte>(i * 17);
        }
        png_set_PLTE(png, info, palette, 16);
        png_set_tRNS(png, info, alpha, 16, nullptr);
    }
    png_write_info(png, info);
    // Palette and grey images have one sample per pixel.
    int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                   : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                             : 1;
    // Bits per row rounded up to whole bytes. At width 11: depth 4 gives (44+7)/8 = 6, depth 1
    // gives 2, and 16-bit RGB gives 528/8 = 66.
    const size_t rowBytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
    std::vector<Bytes> rows(h, Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i)
            rows[y][i] = static_cast<uint8_t>(i * 13 + y * 7);
        // Masking to 0..15 keeps every 8-bit palette index within the 16 entries. At depth 4 a
        // sample cannot exceed 15 anyway.
        if (colourType == PNG_COLOR_TYPE_PALETTE && depth == 8)
            for (auto& b : rows[y])
                b &= 15;
        pointers.push_back(rows[y].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// components is 1 or 3. subsample matters only for 3 components, where leaving it false sets
// fullChroma. A nonzero restartRows is passed on to the encoder.
struct JpegForm {
    int components;
    bool progressive;
    int restartRows;
    bool subsample;
};

Bytes Jpeg(int w, int h, const JpegForm& form)
{
    JpegOptions options;
    options.components = form.components;
    options.quality = 75;
    options.progressive = form.progressive;
    options.restartRows = form.restartRows;
    options.fullChroma = form.components == 3 && !form.subsample;
    // The picture is always made with 3 channels. For greyscale, only the first sample of each
    // pixel (the horizontal gradient) is kept: 24x17 gives 408 samples out of 1224.
    const Bytes pixels = Picture(w, h, 3);
    Bytes samples;
    if (form.components == 1) {
        for (size_t i = 0; i < pixels.size(); i += 3)
            samples.push_back(pixels[i]);
    } else {
        samples = pixels;
    }
    return EncodeJpeg(samples, w, h, options);
}

void ImageSeeds()
{
    // EncodeTga and EncodePng give the plain uncompressed and 8-bit forms. RunLengthTga and Png
    // add compressed TGA, other PNG colour types and depths, and interlacing.
    Write("image", "rgb.tga", EncodeTga(Picture(8, 6, 3), 8, 6, 24));
    Write("image", "rgba.tga", EncodeTga(Picture(5, 7, 4), 5, 7, 32));
    Write("image", "rle24.tga", RunLengthTga(9, 4, 24));
    Write("image", "rle32.tga", RunLengthTga(4, 9, 32));
    Write("image", "rgb.png", EncodePng(Picture(9, 5, 3), 9, 5, 3));
    Write("image", "rgba.png", EncodePng(Picture(6, 6, 4), 6, 6, 4));
    struct PngForm {
        const char* name;
        int colourType;
        int depth;
        bool interlaced;
    } pngs[] = {
        {"palette4.png", PNG_COLOR_TYPE_PALETTE, 4, false},
        {"palette8.png", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"grey1.png", PNG_COLOR_TYPE_GRAY, 1, false},
        {"grey16.png", PNG_COLOR_TYPE_GRAY, 16, false},
        {"greyalpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true},
        {"rgb16.png", PNG_COLOR_TYPE_RGB, 16, false},
        {"rgba-interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    };
    // Eleven pixels per row make rows that end part way through a byte at depths 1 and 4 (11 and
    // 44 bits).
    for (const PngForm& p : pngs)
        Write("image", p.name, Png(11, 7, p.colourType, p.depth, p.interlaced));
    struct JpegSeed {
        const char* name;
        JpegForm form;
    } jpegs[] = {
        {"rgb.jpg", {3, false, 0, false}},
        {"rgb420.jpg", {3, false, 0, true}},
        {"grey.jpg", {1, false, 0, false}},
        {"progressive.jpg", {3, true, 0, true}},
        {"grey-progressive.jpg", {1, true, 0, false}},
        {"restarts.jpg", {3, false, 1, true}},
    };
    // 17 rows is not a multiple of 8, so the last row of 8x8 blocks is only partly filled.
    for (const JpegSeed& j : jpegs)
        Write("image", j.name, Jpeg(24, 17, j.form));
}

// Short sound files in the formats libsndfile writes, through a temporary file.
Bytes Sound(int format, int rate, int channels, int frames)
{
    // mkstemp replaces the XXXXXX with a unique name and creates the file. The descriptor is
    // closed at once because sf_open reopens the file by path.
    char path[] = "/tmp/quorvex-fuzz-seed-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    Bytes out;
    // When libsndfile cannot open the path for this format, the result stays empty and the seed is
    // an empty file.
    if (SNDFILE* f = sf_open(path, SFM_WRITE, &info)) {
        // frames*channels interleaved samples: a sine stepping 0.05 radians per sample at
        // amplitude 0.5. libsndfile converts them to the file's sample format. sf_writef_float
        // counts in frames, not samples.
        std::vector<float> samples(static_cast<size_t>(frames) * channels);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
        sf_writef_float(f, samples.data(), frames);
        sf_close(f);
        out = ReadFileBytes(path);
    }
    // The temporary file is removed whether or not writing succeeded.
    unlink(path);
    return out;
}

void MusicSeeds(const std::string& assets)
{
    struct Form {
        const char* name;
        int format;
        int rate;
        int channels;
    } forms[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
        {"pcm8-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1},
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 1},
        {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 4},
        {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 11025, 1},
        {"sound.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2},
        {"sound.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
        {"sound.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
    };
    // Every form gets 3000 frames.
    for (const Form& f : forms)
        Write("music_stream", f.name, Sound(f.format, f.rate, f.channels, 3000));

    // A small module: two channels, one looped instrument, a few notes and effects.
    XmModule m;
    m.name = "seed";
    m.channels = 2;
    m.speed = 3;
    m.order = {0, 1};
    // Pattern p puts notes with instrument 1 on channel p at rows 0, 2, 4 and 6. It puts an effect
    // on the other channel at the row after each note, with a different effect and parameter on
    // row 7.
    for (int p = 0; p < 2; ++p) {
        XmPattern pattern(8, 2);
        for (int r = 0; r < 8; r += 2) {
            pattern.At(r, p).note = static_cast<uint8_t>(49 + r);
            pattern.At(r, p).instrument = 1;
            pattern.At(r, p).volume = 0x40;
            pattern.At(r + 1, 1 - p).effect = static_cast<uint8_t>(r == 6 ? 0x0F : 0x04);
            pattern.At(r + 1, 1 - p).param = static_cast<uint8_t>(r == 6 ? 4 : 0x37);
        }
        m.patterns.push_back(pattern);
    }
    XmInstrument inst;
    inst.name = "square";
    // 64 samples, the first 32 at +8000 and the rest at -8000. loopLength 64 loops the whole
    // sample.
    for (int i = 0; i < 64; ++i)
        inst.pcm.push_back(static_cast<int16_t>(i < 32 ? 8000 : -8000));
    inst.loopLength = 64;
    inst.volumeEnvelope = {{0, 64}, {10, 32}, {40, 0}};
    m.instruments.push_back(inst);
    Write("music_module", "seed.xm", WriteXm(m));

    // The demo's module is added only when an assets directory was given and the file reads as
    // non-empty.
    if (!assets.empty()) WriteFileAsSeed("music_module", "demo.xm", assets + "/music.xm");
}

Bytes SeedScript()
{
    // Uses CRLF line ends and mixes spaces, commas and semicolons as separators. Several lines
    // refer to a type, file or object that is never declared or loaded. windowsize gets a
    // non-numeric height, and the last slide drops the final value the earlier slide gives.
    return Text(
        "# every keyword once\r\n"
        "windowtitle \"Seed, demo; one\"\r\n"
        "windowsize 320, 200\r\n"
        "fullscreen no\r\n"
        "duration 5000\r\n"
        "start 100\r\n"
        "music \"music.xm\" yes\r\n"
        "loadtexture \"t.tga\" \"tex\" yes no yes\r\n"
        "loadtexture \"missing.png\" \"gone\" no yes no\r\n"
        "declare \"Quad\" \"q\"\r\n"
        "declare \"Fader\" \"f\"\r\n"
        "declare \"NoSuchType\" \"x\"\r\n"
        "setup q \"texture\" \"tex\"\r\n"
        "setup f \"alpha\" 0.5\r\n"
        "show 0 q 10\r\n"
        "show 0, f; 11\r\n"
        "command 1000 q \"alpha\" -1.5\r\n"
        "command 1000 q \"texture\" \"tex\"\r\n"
        "slide 0 q \"alpha\" 0 1 2000\r\n"
        "timer 1500 q 0\r\n"
        "hide 4000 q\r\n"
        "show 1 missing 1\r\n"
        "windowsize 800 abc\r\n"
        "slide 0 q \"alpha\" 0 1\r\n");
}

void ScriptSeeds(const std::string& demoScript)
{
    Write("script", "keywords.txt", SeedScript());
    // The same kind of script with LF-only line ends.
    Write("script", "lf-only.txt", Text("windowtitle \"x\"\nduration 10\ndeclare \"Clear\" \"c\"\nshow 0 c 1\n"));
    if (!demoScript.empty()) WriteFileAsSeed("script", "demo.txt", demoScript);
}

Bytes Pack(const std::vector<PackInput>& members, int level, bool solid, bool encrypt, AudioChoice audio)
{
    PackOptions options;
    options.level = level;
    options.solid = solid;
    options.encrypt = encrypt;
    options.audio = audio;
    // The password is set only for encrypted forms.
    if (encrypt) options.password = QUORVEX_PACK_PASSWORD;
    Bytes archive;
    std::string error;
    // On failure the error goes to stderr and the seed is empty, so Write stores an empty file.
    if (!WritePack(members, options, &archive, nullptr, &error)) {
        fprintf(stderr, "fuzz-seeds: %s\n", error.c_str());
        return {};
    }
    return archive;
}

void PackSeeds(const std::string& demoScript)
{
    // Uses the demo's script when given and non-empty, otherwise the seed script. The members then
    // also include a TGA under a backslash path, a PNG, a 4000-frame 8-bit mono wave and an empty
    // member.
    Bytes script = demoScript.empty() ? Bytes() : ReadFileBytes(demoScript);
    if (script.empty()) script = SeedScript();
    std::vector<PackInput> members;
    members.push_back({"script.txt", script});
    members.push_back({"tex\\rgb.tga", EncodeTga(Picture(16, 8, 3), 16, 8, 24)});
    members.push_back({"flare.png", EncodePng(Picture(8, 8, 4), 8, 8, 4)});
    Bytes wave = Sound(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, 4000);
    members.push_back({"music.wav", wave});
    members.push_back({"empty.txt", {}});

    struct Form {
        const char* name;
        int level;
        bool solid;
        bool encrypt;
        AudioChoice audio;
    } forms[] = {
        {"stored.rar", 0, false, false, AudioChoice::kOff},
        {"fast.rar", 1, false, false, AudioChoice::kOff},
        {"normal.rar", 3, false, false, AudioChoice::kAuto},
        {"solid.rar", 3, true, false, AudioChoice::kAuto},
        {"best-audio.rar", 5, false, false, AudioChoice::kOn},
        {"encrypted.rar", 3, false, true, AudioChoice::kOff},
        {"encrypted-stored.rar", 0, false, true, AudioChoice::kOff},
        {"encrypted-solid.rar", 2, true, true, AudioChoice::kAuto},
    };
    // Eight archives, each differing in level, solid mode, encryption or audio choice.
    for (const Form& f : forms)
        Write("pack_reader", f.name, Pack(members, f.level, f.solid, f.encrypt, f.audio));

    // The decompressor's seeds: packed streams of single members and of a
    // two-member solid chain, behind the bytes that give size and form.
    auto prefix = [](uint32_t unpacked, uint8_t form) {
        // The low 24 bits of the unpacked size, lowest byte first, then the form byte: 0 for a
        // single member, 1 for the two-member chain. For example, 300 gives 2C 01 00.
        return Bytes{static_cast<uint8_t>(unpacked), static_cast<uint8_t>(unpacked >> 8),
                     static_cast<uint8_t>(unpacked >> 16), form};
    };
    // Numbers the seeds member-0, member-1 and so on. Five members times two audio choices times
    // three levels give at most 30. An empty chain is skipped without using a number.
    int n = 0;
    for (const PackInput& member : members) {
        for (AudioChoice audio : {AudioChoice::kOff, AudioChoice::kOn}) {
            for (int level : {1, 3, 5}) {
                auto chain = CompressChain({&member.data}, level, audio, 1);
                if (chain.empty()) continue;
                Bytes seed = prefix(static_cast<uint32_t>(member.data.size()), 0);
                seed.insert(seed.end(), chain[0].begin(), chain[0].end());
                Write("decompressor", "member-" + std::to_string(n++), seed);
            }
        }
    }
    // Chains the script and the TGA at level 3. The seed is the prefix with the second member's
    // size and form 1, then the first stream's length appended as 16 bits, then both streams.
    auto chain = CompressChain({&members[0].data, &members[1].data}, 3, AudioChoice::kAuto, 1);
    if (chain.size() == 2) {
        Bytes seed = prefix(static_cast<uint32_t>(members[1].data.size()), 1);
        Put16(&seed, static_cast<uint32_t>(chain[0].size()));
        seed.insert(seed.end(), chain[0].begin(), chain[0].end());
        seed.insert(seed.end(), chain[1].begin(), chain[1].end());
        Write("decompressor", "solid-chain", seed);
    }
}

// Model files in the chunk format: an 8-byte header (class, index, subtype,
// reserved, length) before each payload. One textured triangle object with
// its material, and an untextured quad object.
void Chunk(Bytes& out, int cls, int index, int subtype, const Bytes& payload, int32_t length = -1)
{
    out.push_back(static_cast<uint8_t>(cls));
    out.push_back(static_cast<uint8_t>(index));
    out.push_back(static_cast<uint8_t>(subtype));
    out.push_back(0);
    // The default -1 stores the payload's own size. A given length is stored as it is while the
    // whole payload is still written, as the face record below relies on.
    const int32_t n = length >= 0 ? length : static_cast<int32_t>(payload.size());
    Put32(&out, static_cast<uint32_t>(n));
    out.insert(out.end(), payload.begin(), payload.end());
}

Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values)
        Put32(&b, static_cast<uint32_t>(v));
    return b;
}

// The index as an int, then each float's bit pattern through memcpy: the form the loader's
// ReadFloat reads back.
Bytes Record(int32_t i, std::initializer_list<float> values)
{
    Bytes b = Ints({i});
    for (float f : values) {
        uint32_t u;
        memcpy(&u, &f, 4);
        Put32(&b, u);
    }
    return b;
}

void ModelSeeds()
{
    Bytes m;
    // The object-count header (class 1, index 0, subtype 0), giving the number of objects the
    // model draws.
    Chunk(m, 1, 0, 0, Ints({2}));
    Chunk(m, 2, 0, 0, Ints({1}));
    // The first chunk with material index 0 creates material 0. Material names carry a zero
    // because the loader refuses names without one.
    Chunk(m, 2, 0, 1, Text(std::string("tex") + '\0'));
    Chunk(m, 2, 0, 2, Text(std::string("second") + '\0'));
    Chunk(m, 2, 0, 3, Bytes{200, 100, 50});
    Chunk(m, 2, 0, 5, Ints({1, 2}));
    // An object name may fill its payload with no zero.
    Chunk(m, 1, 0, 1, Text("triangle"));
    Chunk(m, 1, 0, 2, Text("Y"));
    Chunk(m, 1, 0, 3, Ints({0}));
    // A stored length of 4 marks a count chunk: 3 vertices, then three 16-byte records.
    Chunk(m, 1, 0, 4, Ints({3}));
    for (int i = 0; i < 3; ++i)
        Chunk(m, 1, 0, 4, Record(i, {float(i), float(i * i), 1.0f}));
    // The loader takes the normal count from the vertex count, not from this payload.
    Chunk(m, 1, 0, 7, Ints({3}));
    for (int i = 0; i < 3; ++i)
        Chunk(m, 1, 0, 7, Record(i, {0.0f, 0.0f, 1.0f}));
    Chunk(m, 1, 0, 6, Ints({3}));
    for (int i = 0; i < 3; ++i)
        Chunk(m, 1, 0, 6, Record(i, {float(i) / 2, 1.0f - float(i) / 2}));
    Chunk(m, 1, 0, 5, Ints({1}));
    // Corner numbers 0, 1 and 2 as floats, one unused 0, texture-coordinate numbers 0, 1 and 2,
    // then material 0 as an int: 36 bytes in all.
    Bytes face = Record(0, {0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 2.0f});
    const Bytes material = Ints({0});
    face.insert(face.end(), material.begin(), material.end());
    Chunk(m, 1, 0, 5, face, 16);  // stored length 16: 36 bytes follow
    // A new index makes the loader append object 1. "N" leaves it untextured, and it has vertices
    // but no faces.
    Chunk(m, 1, 1, 2, Text("N"));
    Chunk(m, 1, 1, 4, Ints({4}));
    for (int i = 0; i < 4; ++i)
        Chunk(m, 1, 1, 4, Record(i, {float(i & 1), float(i >> 1), 0.0f}));
    // Class 3 matches no branch in the loader: the chunk is read and ignored.
    Chunk(m, 3, 0, 0, Bytes{1, 2, 3});
    // An end chunk; nothing after it would be read.
    Chunk(m, 0, 0, 0, {});
    Write("model_loader", "two-objects.bin", m);
    Bytes empty;
    Chunk(empty, 0, 0, 0, {});
    Write("model_loader", "end-only.bin", empty);
}

}  // namespace

int main(int argc, char** argv)
{
    // With no output directory, prints usage and exits with status 2.
    if (argc < 2) {
        fprintf(stderr, "usage: fuzz-seeds OUTDIR [DEMO_SCRIPT] [DEMO_ASSETS_DIR]\n");
        return 2;
    }
    g_out = argv[1];
    // A missing optional argument becomes empty, and each seed function treats empty as not given.
    const std::string demoScript = argc > 2 ? argv[2] : "";
    const std::string assets = argc > 3 ? argv[3] : "";
    // Only the root is created here; Write creates each target directory under it.
    mkdir(g_out.c_str(), 0755);
    ImageSeeds();
    MusicSeeds(assets);
    ScriptSeeds(demoScript);
    PackSeeds(demoScript);
    ModelSeeds();
    // The sample demo's pictures are copied unchanged, skipping any that read as empty.
    if (!assets.empty()) {
        // The sample demo's small pictures as they are.
        for (const char* name : {"flare.png", "plasma.jpg", "sunset.tga"})
            WriteFileAsSeed("image", std::string("demo-") + name, assets + "/" + name);
    }
    return 0;
}
