/*
 * Builds a seeded set of pack members for benchmarks and tests: generated prose, C-like source,
 * program-like bytes, PCM WAV files, and PNG and JPEG textures. A single xorshift generator type
 * drives all of it. Each generator seeds its own instance from a multiplier for its kind and the
 * file index, so files do not depend on one another, and Build keeps a separate instance for
 * sizes. Build fills the kinds in a fixed order up to cumulative byte targets and wraps every file
 * with Member into a PackInput carrying a fixed stamp.
 */
#ifndef QUORVEX_BENCH_MIXED_CORPUS_H
#define QUORVEX_BENCH_MIXED_CORPUS_H

// About 30 MB of files like those a demo ships, made the same way on every
// run: prose and source text, program binaries, WAV sound (8 and 16 bits,
// mono and stereo), PNG and JPEG pictures. Nothing is read from disk, so the
// figures of two builds compare.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "pack_writer/rar_writer.h"

namespace mixedcorpus {

using Bytes = std::vector<uint8_t>;

// Xorshift64 with shifts of 13, 7 and 17. Next returns bits 16 to 47 of the state.
struct Rng {
    uint64_t s;
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    // Below takes a remainder, so n must be nonzero. When n does not divide 2^32, small results
    // are very slightly more likely.
    uint32_t Below(uint32_t n) { return Next() % n; }
    // The low 24 bits of Next divided by 2^24, giving [0, 1) in steps of 2^-24.
    double Unit() { return (Next() & 0xFFFFFF) / 16777216.0; }
};

// Little-endian appenders, least significant byte first, as the WAV fields need.
inline void Put16(Bytes* b, uint32_t v)
{
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes* b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Words drawn with a skewed frequency, as in natural text.
inline std::vector<std::string> Vocabulary(Rng* r, int count)
{
    // Words have 1 to 3 of these 24 syllables, or 2 to 4 from index 201 on. The frequent words at
    // the front are therefore the shorter ones. Duplicate words can occur.
    static const char* kSyl[] = {"ka",  "lo", "ve", "ri", "tan", "mor", "es", "qu", "ix", "on", "de", "sta",
                                 "pre", "al", "un", "th", "er",  "in",  "ge", "ma", "so", "ly", "ti", "ber"};
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        std::string w;
        int n = 1 + static_cast<int>(r->Below(3)) + (i > 200 ? 1 : 0);
        for (int k = 0; k < n; ++k)
            w += kSyl[r->Below(sizeof kSyl / sizeof kSyl[0])];
        v.push_back(w);
    }
    return v;
}

inline const std::string& SkewedWord(const std::vector<std::string>& v, Rng* r)
{
    double u = r->Unit();
    // Cubing a uniform value crowds indices toward 0. u = 0.5 picks index 375 of 3000, and half of
    // all draws land in the first eighth.
    size_t i = static_cast<size_t>(std::pow(u, 3.0) * static_cast<double>(v.size()));
    // The clamp keeps i in range if the product rounds up to the size.
    return v[i < v.size() ? i : v.size() - 1];
}

inline Bytes Prose(size_t size, uint32_t seed)
{
    // Each kind mixes the index with its own multiplier and offset, so prose file 3 and source
    // file 3 draw different streams.
    Rng r{seed * 0x9E3779B97F4A7C15ull + 1};
    std::vector<std::string> vocab = Vocabulary(&r, 3000);
    std::string s;
    while (s.size() < size) {
        int words = 6 + static_cast<int>(r.Below(18));
        std::string sentence = SkewedWord(vocab, &r);
        // Every syllable starts with a lowercase ASCII letter, so subtracting 32 gives its
        // capital.
        sentence[0] = static_cast<char>(sentence[0] - 32);
        for (int i = 1; i < words; ++i) {
            // About one word gap in 12 gets a comma.
            sentence += (r.Below(12) == 0) ? ", " : " ";
            sentence += SkewedWord(vocab, &r);
        }
        // About one sentence in six ends a paragraph.
        s += sentence + (r.Below(6) == 0 ? ".\n\n" : ". ");
    }
    // The text grows past the target and is then cut to exactly size bytes, possibly in the middle
    // of a word.
    return Bytes(s.begin(), s.begin() + static_cast<long>(size));
}

inline Bytes SourceCode(size_t size, uint32_t seed)
{
    Rng r{seed * 0xD1B54A32D192ED03ull + 3};
    std::vector<std::string> vocab = Vocabulary(&r, 600);
    static const char* kTypes[] = {"int", "float", "uint32_t", "const char*", "bool", "size_t", "Scene*", "double"};
    // Each format uses at most four words. snprintf ignores the extra arguments when a format uses
    // fewer.
    static const char* kStmts[] = {
        "if (%s > %s) return %s;",   "%s += %s * 0.5f;", "for (int i = 0; i < %s; ++i)",   "%s = %s->%s(%s);",
        "glVertex3f(%s, %s, 0.0f);", "// %s the %s",     "%s[%s] = static_cast<int>(%s);", "%s(%s, %s);"};
    std::string s;
    // snprintf cuts any longer line at 255 characters.
    char line[256];
    while (s.size() < size) {
        const char* type = kTypes[r.Below(8)];
        // A function head: return type, a name of two words joined by an underscore, one typed
        // parameter, then the opening brace.
        snprintf(line, sizeof line, "\n%s %s_%s(%s %s)\n{\n", type, SkewedWord(vocab, &r).c_str(),
                 SkewedWord(vocab, &r).c_str(), kTypes[r.Below(8)], SkewedWord(vocab, &r).c_str());
        s += line;
        int stmts = 2 + static_cast<int>(r.Below(14));
        for (int i = 0; i < stmts; ++i) {
            const char* f = kStmts[r.Below(8)];
            std::string w[4];
            for (auto& x : w)
                x = SkewedWord(vocab, &r);
            snprintf(line, sizeof line, f, w[0].c_str(), w[1].c_str(), w[2].c_str(), w[3].c_str());
            // Indents by 4, 8 or 12 spaces.
            s += std::string(4 * (1 + r.Below(3)), ' ') + line + "\n";
        }
        s += "}\n";
    }
    return Bytes(s.begin(), s.begin() + static_cast<long>(size));
}

// A program file: code sections of a few instruction shapes with call
// offsets and addresses, a relocation table, strings, zero padding.
inline Bytes Program(size_t size, uint32_t seed)
{
    Rng r{seed * 0xA24BAED4963EE407ull + 5};
    // Each row holds up to five opcode bytes, and its sixth entry says how many of them are
    // emitted.
    static const uint8_t kOps[][6] = {{0x8B, 0x45, 0xFC, 0, 0, 3}, {0x89, 0x44, 0x24, 0x08, 0, 4},
                                      {0x55, 0x8B, 0xEC, 0, 0, 3}, {0x83, 0xEC, 0x10, 0, 0, 3},
                                      {0xC3, 0, 0, 0, 0, 1},       {0x5D, 0xC3, 0, 0, 0, 2},
                                      {0x33, 0xC0, 0, 0, 0, 2},    {0x8D, 0x4D, 0xF0, 0, 0, 3},
                                      {0x85, 0xC0, 0x74, 0, 0, 3}, {0x0F, 0xB6, 0x45, 0x08, 0, 4}};
    std::vector<std::string> vocab = Vocabulary(&r, 400);
    Bytes b;
    // Absolute addresses and table entries below are this base plus small offsets, so they share
    // their high bytes.
    uint32_t base = 0x401000;
    while (b.size() < size) {
        // Section mix out of 20 draws: 14 code, 2 address tables, 3 string blocks, 1 zero padding.
        uint32_t kind = r.Below(20);
        if (kind < 14) {
            size_t n = 200 + r.Below(3000);
            for (size_t i = 0; i < n; ++i) {
                // Inside code, 10 in 14 elements take a fixed shape, 2 a call with a small
                // negative offset, 1 an absolute address and 1 a random byte.
                uint32_t k = r.Below(14);
                if (k < 10) {
                    b.insert(b.end(), kOps[k], kOps[k] + kOps[k][5]);
                } else if (k < 12) {
                    b.push_back(0xE8);
                    // A negative offset smaller than 40000 in two's complement, so the top bytes
                    // are mostly 0xFF: -39999 is 0xFFFF63C1.
                    Put32(&b, static_cast<uint32_t>(-static_cast<int32_t>(r.Below(40000))));
                } else if (k == 12) {
                    b.push_back(0xA1);
                    // A 4-byte-aligned address within 16 KiB of the base, since 4 x 4096 = 16384.
                    Put32(&b, base + 4 * r.Below(4096));
                } else {
                    b.push_back(static_cast<uint8_t>(r.Next()));
                }
            }
        } else if (kind < 16) {
            uint32_t at = base + r.Below(65536);
            for (int i = 0, n = 100 + static_cast<int>(r.Below(400)); i < n; ++i) {
                // Entries rise by an even step from 2 to 24, so each table is sorted.
                at += 2 + 2 * r.Below(12);
                Put32(&b, at);
            }
        } else if (kind < 19) {
            for (int i = 0, n = 20 + static_cast<int>(r.Below(80)); i < n; ++i) {
                const std::string& w = SkewedWord(vocab, &r);
                b.insert(b.end(), w.begin(), w.end());
                b.push_back(0);
            }
        } else {
            // A zero run of 512 to 4095 bytes.
            b.insert(b.end(), 512 + r.Below(3584), 0);
        }
    }
    // The last section overshoots, and the resize cuts the output to exactly size bytes.
    b.resize(size);
    return b;
}

// Notes with a few harmonics and a decay, some noise: sound as a demo's
// samples and jingles have it.
inline Bytes Wave(size_t frames, int bits, int channels, uint32_t seed)
{
    Rng r{seed * 0x94D049BB133111EBull + 7};
    // 8-bit files run at 22050 Hz and 16-bit files at 44100 Hz.
    const int rate = bits == 8 ? 22050 : 44100;
    const uint32_t frameBytes = static_cast<uint32_t>(bits / 8 * channels);
    Bytes b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // RIFF size: the file size less the 8 bytes of the RIFF tag and this field, so 36 plus the
    // data bytes.
    Put32(&b, static_cast<uint32_t>(36 + frames * frameBytes));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(&b, 16);
    Put16(&b, 1);
    Put16(&b, static_cast<uint32_t>(channels));
    Put32(&b, static_cast<uint32_t>(rate));
    Put32(&b, static_cast<uint32_t>(rate) * frameBytes);
    Put16(&b, frameBytes);
    Put16(&b, static_cast<uint32_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(&b, static_cast<uint32_t>(frames * frameBytes));
    // Pitches on a 12-step scale, three octaves up from 110 Hz: steps 0 to 35.
    double freq = 110.0 * std::pow(2.0, r.Below(36) / 12.0);
    size_t noteStart = 0;
    // The first note lasts a quarter second. Later notes last rate / (2 to 7), from half a second
    // down to a seventh.
    size_t noteLength = static_cast<size_t>(rate / 4);
    for (size_t i = 0; i < frames; ++i) {
        // i never falls below noteStart, so the unsigned difference cannot wrap.
        if (i - noteStart >= noteLength) {
            noteStart = i;
            noteLength = static_cast<size_t>(rate) / (2 + r.Below(6));
            freq = 110.0 * std::pow(2.0, r.Below(36) / 12.0);
        }
        const double t = static_cast<double>(i - noteStart) / rate;
        // Each note decays as e^(-3t): a quarter second in, it is at about 0.47 of its start.
        const double env = std::exp(-3.0 * t);
        for (int c = 0; c < channels; ++c) {
            // Harmonics at 1, 2 and 3 times the pitch, weighted 0.5, 0.2 and 0.1, plus noise
            // within ±0.005. The channel index shifts phase, so stereo channels differ.
            double v = env * (0.5 * std::sin(2 * M_PI * freq * t + c) + 0.2 * std::sin(4 * M_PI * freq * t) +
                              0.1 * std::sin(6 * M_PI * freq * t + 0.3 * c)) +
                       (r.Unit() - 0.5) * 0.01;
            // 8-bit WAV is unsigned around 128: a peak near 0.805 times 110 stays within 128 ± 89.
            // 16-bit WAV is signed: 0.805 times 26000 is under 21000, stored as the low 16 bits of
            // two's complement.
            if (bits == 8) b.push_back(static_cast<uint8_t>(128 + static_cast<int>(v * 110)));
            else Put16(&b, static_cast<uint32_t>(static_cast<int32_t>(v * 26000)) & 0xFFFF);
        }
    }
    return b;
}

// Pixels of a demo texture: gradients, a few discs and stripes, grain.
inline Bytes Pixels(int w, int h, int channels, uint32_t seed)
{
    Rng r{seed * 0xBF58476D1CE4E5B9ull + 9};
    Bytes p(static_cast<size_t>(w) * h * channels);
    // One disc at a random centre with a radius from 20 up to 19 + w/2. Stripes are 4 to 31 rows
    // high, and the grain mask is 1, 3, 7 or 15.
    const int cx = static_cast<int>(r.Below(w)), cy = static_cast<int>(r.Below(h));
    const int radius = 20 + static_cast<int>(r.Below(w / 2));
    const int stripe = 4 + static_cast<int>(r.Below(28));
    const int grainMask = (1 << (1 + r.Below(4))) - 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * channels];
            const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
            const int grain = static_cast<int>(r.Next() & grainMask);
            // Sums above 255 wrap in the cast: a gradient of 254 plus grain 3 gives 1.
            q[0] = static_cast<uint8_t>((in ? 220 : x * 255 / w) + grain);
            q[1] = static_cast<uint8_t>(((y / stripe) & 1 ? 40 : y * 200 / h) + grain);
            q[2] = static_cast<uint8_t>((x + y) * 127 / (w + h) + (in ? 100 : 0) + grain);
            if (channels == 4) q[3] = static_cast<uint8_t>(in ? 255 : 128 + x * 127 / w);
        }
    }
    return p;
}

inline void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes Png(int w, int h, int channels, uint32_t seed)
{
    Bytes pixels = Pixels(w, h, channels, seed);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, &pixels[static_cast<size_t>(y) * w * channels]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline Bytes Jpeg(int w, int h, int quality, uint32_t seed)
{
    Bytes pixels = Pixels(w, h, 3, seed);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size. The bytes are copied out and the buffer
    // is freed with free() once compression ends.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality comes from Build, 70 to 94. TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &pixels[static_cast<size_t>(cinfo.next_scanline) * w * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

inline PackInput Member(const std::string& name, Bytes data)
{
    PackInput in;
    in.name = name;
    in.data = std::move(data);
    // The same fixed stamp for every member, in the packed DOS form: date fields from bit 16 up,
    // time of day zero.
    in.dosTime = (46u << 25) | (12u << 21) | (15u << 16);
    return in;
}

// The whole corpus, about 30 MB in some 180 files; `scale` below 1 makes a
// smaller one of the same mix (for tests).
inline std::vector<PackInput> Build(double scale = 1.0)
{
    std::vector<PackInput> v;
    Rng r{2026};
    // One MiB times scale. File sizes themselves do not scale, so with a small scale each kind
    // gets just its one file and the total passes the targets by far.
    const size_t kMB = static_cast<size_t>((1u << 20) * scale);
    size_t total = 0;
    // Targets are cumulative: prose stops once the running total reaches 4 MiB, source at 7,
    // programs at 15, sounds at 24, PNGs at 27 and JPEGs at 30. i == 0 always runs, and each
    // loop's last file can overshoot.
    for (int i = 0; i == 0 || total < 4 * kMB; ++i) {
        Bytes d = Prose(20000 + r.Below(300000), static_cast<uint32_t>(i));
        total += d.size();
        // Member names use backslash separators.
        v.push_back(Member("text\\story" + std::to_string(i) + ".txt", std::move(d)));
    }
    for (int i = 0; i == 0 || total < 7 * kMB; ++i) {
        Bytes d = SourceCode(5000 + r.Below(120000), static_cast<uint32_t>(i));
        total += d.size();
        v.push_back(Member("src\\part" + std::to_string(i) + ".cpp", std::move(d)));
    }
    for (int i = 0; i == 0 || total < 15 * kMB; ++i) {
        Bytes d = Program(40000 + r.Below(1500000), static_cast<uint32_t>(i));
        total += d.size();
        v.push_back(Member("bin\\module" + std::to_string(i) + ".dll", std::move(d)));
    }
    for (int i = 0; i == 0 || total < 24 * kMB; ++i) {
        // Every third sound is 8-bit and even-numbered ones are stereo, so six or more sounds
        // cover all four mixes of bit depth and channel count.
        const int bits = i % 3 == 2 ? 8 : 16;
        const int channels = i % 2 == 0 ? 2 : 1;
        // The size argument here is a frame count: a 16-bit stereo file takes four bytes per
        // frame, plus its 44-byte header.
        Bytes d = Wave(40000 + r.Below(300000), bits, channels, static_cast<uint32_t>(i));
        total += d.size();
        v.push_back(Member("sound\\sample" + std::to_string(i) + ".wav", std::move(d)));
    }
    for (int i = 0; i == 0 || total < 27 * kMB; ++i) {
        // PNG sides are 128, 256 or 512, and odd-numbered PNGs carry alpha. JPEG sides below are
        // 256, 512 or 1024.
        const int side = 128 << r.Below(3);
        Bytes d = Png(side, side, i % 2 ? 4 : 3, static_cast<uint32_t>(i));
        total += d.size();
        v.push_back(Member("tex\\layer" + std::to_string(i) + ".png", std::move(d)));
    }
    for (int i = 0; i == 0 || total < 30 * kMB; ++i) {
        const int side = 256 << r.Below(3);
        Bytes d = Jpeg(side, side, 70 + static_cast<int>(r.Below(25)), static_cast<uint32_t>(i));
        total += d.size();
        v.push_back(Member("tex\\photo" + std::to_string(i) + ".jpg", std::move(d)));
    }
    return v;
}

}  // namespace mixedcorpus

#endif
