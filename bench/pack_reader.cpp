// Extraction throughput of the pack reader, in unpacked bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "data/rarpack/audio20.h"
#include "data/rarpack/pack_reader.h"
#include "tests/support/file_bytes.h"
#include "tests/support/rar_builder.h"

using rartest::ArchiveBuilder;
using rartest::Bytes;
using rartest::Rar20Writer;

namespace {

// The PackMemory is built once, outside the loop, so every iteration extracts from the same view
// of archive. produced adds up the unpacked size of each result and becomes the bytes-per-second
// rate.
void RunExtraction(benchmark::State& state, const Bytes& archive, const char* member, const char* password)
{
    PackMemory pack{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    uint64_t produced = 0;
    for (auto _ : state) {
        unsigned char* out = nullptr;
        uint32_t size = 0;
        if (!PackExtract(&out, &size, member, &pack, password)) {
            // Returning here leaves the byte count unset, so a failing case reports only its
            // error.
            state.SkipWithError("extraction failed");
            return;
        }
        benchmark::DoNotOptimize(out);
        free(out);
        produced += size;
    }
    state.SetBytesProcessed(static_cast<int64_t>(produced));
}

void FixtureCase(benchmark::State& state, const char* file, const char* member, const char* password)
{
    // Fixture archives come from the rar20 folder under QUORVEX_FIXTURES_DIR; an empty result is
    // taken to mean the file could not be read.
    const Bytes archive = ReadFileBytes(std::string(QUORVEX_FIXTURES_DIR) + "/rar20/" + file);
    if (archive.empty()) {
        state.SkipWithError("RAR fixtures not found");
        return;
    }
    RunExtraction(state, archive, member, password);
}

// Text-like data: words from a small vocabulary, so that matches are short
// and frequent, as in scripts and models.
Bytes TextLike(size_t size, unsigned seed)
{
    // There are twelve words, matching the modulus below; the final resize cuts the last word so
    // the result is exactly size bytes.
    static const char* words[] = {"scene ",  "layer ", "texture ", "slide ", "0.5 ",   "1000 ",
                                  "tunnel ", "\r\n",   "declare ", "Fader ", "alpha ", "camera "};
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        const char* w = words[rng() % 12];
        out.insert(out.end(), w, w + strlen(w));
    }
    out.resize(size);
    return out;
}

// A large LZ stream written with fixed code lengths: greedy matches of the
// last 64 KB against text-like data. *out receives what it decodes to.
Bytes LargeLzStream(Bytes* out)
{
    Rar20Writer w;
    w.LzTables();
    std::mt19937 rng(3);
    out->clear();
    // 4u << 20 is 4194304 bytes of expected output; the last match can carry the output past that.
    while (out->size() < (4u << 20)) {
        // The first 64 bytes are always literals, so that matches have history to copy from; after
        // that, one symbol in four is a literal.
        if (out->size() < 64 || rng() % 4 == 0) {
            const unsigned char c = static_cast<unsigned char>('a' + rng() % 26);
            w.Literal(c);
            out->push_back(c);
        } else {
            // Distances run from 1 up to the smaller of the output so far and 65536, so a match
            // never reaches back before the start; lengths run from 3 to 42.
            const uint32_t d = 1 + rng() % std::min<uint32_t>(static_cast<uint32_t>(out->size()), 65536);
            const uint32_t len = 3 + rng() % 40;
            w.Match(len, d);
            // A distance of 0x2000 or more adds one byte to the expected copy. The copy goes byte
            // by byte from d back, so an overlapping match repeats recent bytes: d = 1 with len =
            // 3 appends the last byte three times.
            const uint32_t copied = len + (d >= 0x2000);
            for (uint32_t i = 0; i < copied; ++i)
                out->push_back((*out)[out->size() - d]);
        }
    }
    return w.Finish();
}

// The stream above as one member.
const Bytes& LargeLzArchive(Bytes* expectedOut = nullptr)
{
    // Built on first use and kept for the life of the process, so the 4 MB stream is written only
    // once and outside any timed loop.
    static Bytes archive;
    static Bytes expected;
    if (archive.empty()) {
        const Bytes stream = LargeLzStream(&expected);
        archive = ArchiveBuilder().File(rartest::Compressed("big.bin", stream, expected)).End().bytes;
    }
    // A caller that passes expectedOut receives a copy of the bytes the stream decodes to.
    if (expectedOut) *expectedOut = expected;
    return archive;
}

// The same member encrypted: the LZ decode and the cipher together.
const Bytes& LargeLzEncryptedArchive()
{
    static Bytes archive;
    if (archive.empty()) {
        Bytes out;
        // LargeLzStream always seeds its generator with 3, so this builds the same stream as
        // LargeLzArchive before its packed bytes are encrypted.
        const Bytes stream = LargeLzStream(&out);
        rartest::FileEntry f = rartest::Compressed("big.bin", stream, out, 0x0004);
        f.packed = rartest::Encrypt(f.packed, "bench password");
        archive = ArchiveBuilder().File(f).End().bytes;
    }
    return archive;
}

const Bytes& AudioArchive()
{
    static Bytes archive;
    if (archive.empty()) {
        Rar20Writer w;
        w.AudioTables(2);
        std::mt19937 rng(4);
        AudioChannel ch[2] = {};
        int32_t shared = 0;
        Bytes out;
        // There are 2u << 20 deltas, and the low bit of i alternates them between the two
        // channels; PredictAudio turns each delta into an output byte from that channel's state
        // and the shared value.
        for (uint32_t i = 0; i < (2u << 20); ++i) {
            // The values 252 to 260 wrap through the 0xFF mask to 252..255 and 0..4; for example,
            // 258 & 0xFF = 2.
            const uint32_t delta = (rng() % 9 + 252) & 0xFF;  // small deltas, as sound gives
            w.AudioDelta(delta);
            out.push_back(PredictAudio(&ch[i & 1], &shared, delta));
        }
        archive = ArchiveBuilder().File(rartest::Compressed("sound.raw", w.Finish(), out)).End().bytes;
    }
    return archive;
}

}  // namespace

static void BM_LzExecutable(benchmark::State& s) { FixtureCase(s, "lz-three-members.rar", "exe\\test.exe", nullptr); }
static void BM_LzJpeg(benchmark::State& s) { FixtureCase(s, "lz-three-members.rar", "jpg\\test.jpg", nullptr); }
static void BM_LzWave(benchmark::State& s) { FixtureCase(s, "lz-wave.rar", "BoatModernEnglish.wav", nullptr); }
static void BM_LzLargeWritten(benchmark::State& s) { RunExtraction(s, LargeLzArchive(), "big.bin", nullptr); }
static void BM_EncryptedSmall(benchmark::State& s)
{
    FixtureCase(s, "encrypted-compressed.rar", "SECRET.TXT", "password");
}
static void BM_LzLargeWrittenEncrypted(benchmark::State& s)
{
    RunExtraction(s, LargeLzEncryptedArchive(), "big.bin", "bench password");
}
static void BM_AudioTwoChannels(benchmark::State& s) { RunExtraction(s, AudioArchive(), "sound.raw", nullptr); }

static void BM_Stored(benchmark::State& s)
{
    static const Bytes archive =
        ArchiveBuilder().File(rartest::Stored("stored.bin", TextLike(4u << 20, 1))).End().bytes;
    RunExtraction(s, archive, "stored.bin", nullptr);
}

static void BM_StoredEncrypted(benchmark::State& s)
{
    static Bytes archive;
    if (archive.empty()) {
        const Bytes plain = TextLike(1u << 20, 2);
        rartest::FileEntry f = rartest::Stored("secret.bin", plain);
        // The packed bytes are replaced by the plain text encrypted with the same password that is
        // passed to the reader below.
        f.packed = rartest::Encrypt(plain, "bench password");
        f.flags |= 0x0004;
        archive = ArchiveBuilder().File(f).End().bytes;
    }
    RunExtraction(s, archive, "secret.bin", "bench password");
}

BENCHMARK(BM_LzExecutable);
BENCHMARK(BM_LzJpeg);
BENCHMARK(BM_LzWave);
BENCHMARK(BM_LzLargeWritten);
BENCHMARK(BM_LzLargeWrittenEncrypted);
BENCHMARK(BM_Stored);
BENCHMARK(BM_StoredEncrypted);
BENCHMARK(BM_EncryptedSmall);
BENCHMARK(BM_AudioTwoChannels);

BENCHMARK_MAIN();
