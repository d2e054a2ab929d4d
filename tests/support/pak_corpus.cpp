/*
 * Generates repeatable test data for the pack writer and checks its archives by reading them back.
 * One check extracts in process through PackExtract, the other runs a node script over
 * node-unrar-js. Every generator is seeded and draws from one xorshift generator, so the same seed
 * gives the same bytes. Large splices the other generators together and copies far-back runs. The
 * corpora wrap data in PackInput with one fixed timestamp. ExpectUnrarOutput expects members in
 * the order they were given, matching the manifest.txt it reads from each output folder.
 */
#include "tests/support/pak_corpus.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/little_endian.h"
#include "data/rarpack/pack_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_builder.h"

namespace paktest {

namespace {

// Xorshift32: a state of zero stays zero. Each seeding below adds a constant, which keeps seed 0
// off that state.
struct Rng {
    uint32_t s;
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Needs n > 0; the result lies in [0, n).
    uint32_t Below(uint32_t n) { return Next() % n; }
};

PackInput Input(const std::string& name, Bytes data)
{
    PackInput in;
    in.name = name;
    in.data = std::move(data);
    // Every member gets the same packed time, so archives do not depend on when the test runs.
    in.dosTime = (45u << 25) | (6u << 21) | (15u << 16) | (12u << 11);
    return in;
}

}  // namespace

Bytes Text(size_t size, uint32_t seed)
{
    static const char* kWords[] = {"the",    "scene", "layer",  "texture", "fades", "into",  "a",     "tunnel", "of",
                                   "light",  "while", "music",  "plays",   "on",    "every", "beat",  "demo",   "pack",
                                   "camera", "moves", "slowly", "through", "dust",  "and",   "stars", "quad"};
    Rng r{seed * 2654435761u + 1};
    std::string s;
    // Whole words are appended until the text is long enough, then cut to exactly `size`, possibly
    // mid-word. About one word in 20 ends a sentence with a newline, and one in 20 takes a comma.
    // Size 0 gives no bytes.
    while (s.size() < size) {
        s += kWords[r.Below(sizeof kWords / sizeof kWords[0])];
        uint32_t p = r.Below(20);
        s += p == 0 ? ".\n" : p == 1 ? ", " : " ";
    }
    return Bytes(s.begin(), s.begin() + static_cast<long>(size));
}

Bytes Binary(size_t size, uint32_t seed)
{
    Rng r{seed * 40503u + 7};
    Bytes b;
    uint32_t counter = 0x401000;
    static const uint8_t kOps[][4] = {{0x8B, 0x45, 0xFC, 0x00}, {0x89, 0x04, 0x24, 0x00}, {0xE8, 0, 0, 0},
                                      {0x55, 0x8B, 0xEC, 0x83}, {0xC3, 0x90, 0x90, 0x90}, {0x6A, 0x00, 0xFF, 0x15}};
    while (b.size() < size) {
        // Out of 10 draws, 6 pick a fixed 4-byte pattern, 2 write the running 32-bit counter with
        // Put32, and 2 add one random byte.
        uint32_t k = r.Below(10);
        if (k < 6) {
            b.insert(b.end(), kOps[k], kOps[k] + 4);
        } else if (k < 8) {
            Put32(&b, counter);
            // The counter grows by 0 to 60 in steps of 4.
            counter += 4 * r.Below(16);
        } else {
            b.push_back(static_cast<uint8_t>(r.Next()));
        }
    }
    // Trims the last 4-byte piece so the result is exactly `size` bytes.
    b.resize(size);
    return b;
}

Bytes Noise(size_t size, uint32_t seed)
{
    Rng r{seed * 69069u + 3};
    Bytes b(size);
    for (auto& x : b)
        x = static_cast<uint8_t>(r.Next() >> 11);
    return b;
}

Bytes Sound(size_t frames, int bits, int channels, uint32_t seed)
{
    Rng r{seed + 99};
    Bytes b;
    // For example, 16 bits stereo is 2 * 2 = 4 bytes a frame, so 6000 frames declare 24000 data
    // bytes in the header.
    const uint32_t bytesPerFrame = static_cast<uint32_t>(bits / 8 * channels);
    const uint32_t dataBytes = static_cast<uint32_t>(frames * bytesPerFrame);
    AppendWavHeader(&b, 22050, channels, bits, dataBytes);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double t = static_cast<double>(i) / 22050.0;
            // |v| is at most 0.45 + 0.2 + 0.05 + 0.01 = 0.71. So 8-bit samples stay within 128 ±
            // 85 and 16-bit ones within ± 21300, inside both ranges.
            double v = 0.45 * sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * sin(2 * M_PI * 660.0 * t + c) +
                       0.05 * sin(2 * M_PI * 3.0 * t) * sin(2 * M_PI * 1250.0 * t) +
                       (static_cast<double>(r.Below(1000)) / 1000.0 - 0.5) * 0.02;
            if (bits == 8) {
                b.push_back(static_cast<uint8_t>(128 + static_cast<int>(v * 120)));
            } else {
                // The signed sample is masked to its low 16 bits, its two's complement pattern,
                // before Put16.
                Put16(&b, static_cast<uint32_t>(static_cast<int32_t>(v * 30000)) & 0xFFFF);
            }
        }
    }
    AppendWavPad(&b, dataBytes);
    return b;
}

Bytes Large(uint32_t seed)
{
    Bytes b;
    Rng r{seed + 5};
    // Pieces are appended until 3 MiB (3145728 bytes) is reached, then the tail is cut back to
    // exactly that.
    while (b.size() < 3u * 1024 * 1024) {
        uint32_t k = r.Below(8);
        // The size guard keeps the copy in range. Above 700000 bytes, from = size - 300000 - (up
        // to 399999) is at least 1. Distances run from 300000 to 699999, all past 0x40000
        // (262144). The longest run, 21999 bytes, ends before the current end.
        if (k == 0 && b.size() > 700000) {
            // Repeat something from far back: distances past 0x40000.
            size_t from = b.size() - 300000 - r.Below(400000);
            size_t len = 2000 + r.Below(20000);
            for (size_t i = 0; i < len; ++i)
                b.push_back(b[from + i]);
        } else if (k < 4) {
            // Each piece gets its own seed from r.Next(), so pieces differ while the whole stays
            // repeatable.
            Bytes t = Text(20000 + r.Below(40000), r.Next());
            b.insert(b.end(), t.begin(), t.end());
        } else if (k < 6) {
            Bytes t = Binary(10000 + r.Below(30000), r.Next());
            b.insert(b.end(), t.begin(), t.end());
        } else if (k == 6) {
            Bytes t = Noise(5000 + r.Below(10000), r.Next());
            b.insert(b.end(), t.begin(), t.end());
        } else {
            Bytes t = Sound(10000 + r.Below(10000), 16, 2, r.Next());
            b.insert(b.end(), t.begin(), t.end());
        }
    }
    b.resize(3u * 1024 * 1024);
    return b;
}

std::vector<PackInput> VariedCorpus()
{
    std::vector<PackInput> v;
    // Order matters: ExpectUnrarOutput matches manifest line k against member k.
    v.push_back(Input("script.txt", Text(30000, 1)));
    v.push_back(Input("bin\\player.exe", Binary(40000, 2)));
    v.push_back(Input("tex\\packed.jpg", Noise(20000, 3)));
    v.push_back(Input("snd\\mono8.wav", Sound(12000, 8, 1, 4)));
    v.push_back(Input("empty.dat", {}));
    v.push_back(Input("snd\\stereo8.wav", Sound(8000, 8, 2, 5)));
    v.push_back(Input("one.bin", Bytes{0x5A}));
    v.push_back(Input("snd\\mono16.wav", Sound(8000, 16, 1, 6)));
    v.push_back(Input("snd\\stereo16.wav", Sound(6000, 16, 2, 7)));
    v.push_back(Input("notes.txt", Text(2000, 8)));
    return v;
}

std::vector<PackInput> SmallFiles(int count, uint32_t seed)
{
    std::vector<PackInput> v;
    Rng r{seed + 11};
    for (int i = 0; i < count; ++i) {
        // Sizes run 0 to 2499, zero included. Kinds 2 and 3 both give text, so about half the
        // files are text.
        size_t size = r.Below(2500);
        uint32_t kind = r.Below(4);
        Bytes data = kind == 0 ? Binary(size, r.Next()) : kind == 1 ? Noise(size, r.Next()) : Text(size, r.Next());
        // Files spread over seven folders, d0 to d6, by i % 7; the index in the file name keeps
        // every name unique.
        v.push_back(Input("small\\d" + std::to_string(i % 7) + "\\f" + std::to_string(i) + ".dat", std::move(data)));
    }
    return v;
}

void ExpectReaderExtractsAll(const Bytes& archive, const std::vector<PackInput>& members, const char* password,
                             const std::string& what)
{
    PackMemory mem{archive.data(), static_cast<uint32_t>(archive.size()), 0};
    for (const PackInput& m : members) {
        unsigned char* out = nullptr;
        uint32_t size = 0;
        int ok = PackExtract(&out, &size, m.name.c_str(), &mem, password);
        // With size 0 there is nothing to compare, so memcmp is skipped and `out` may still be the
        // nullptr it started as.
        bool same = ok && size == m.data.size() && (size == 0 || memcmp(out, m.data.data(), size) == 0);
        free(out);
        EXPECT_TRUE(same) << what << ": member " << m.name << " (" << m.data.size() << " bytes) ok=" << ok
                          << " size=" << size;
        if (!same) return;  // one report per archive is enough
    }
}

bool WriteFile(const std::string& path, const Bytes& data)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    // Empty data writes nothing and counts as written. The result also needs fclose to succeed,
    // since buffered bytes are written there.
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, Bytes* data)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    // `data` is cleared only after the file opened, so a failed open leaves it untouched.
    data->clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data->insert(data->end(), buf, buf + n);
    fclose(f);
    return true;
}

namespace {

std::string ModuleDir() { return std::string(QUORVEX_SOURCE_DIR) + "/.tools/node-unrar"; }

bool HaveCommand(const char* name)
{
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    // system returns 0 only when the shell's command -v found the name.
    return system(cmd.c_str()) == 0;
}

}  // namespace

bool UnrarAvailable(std::string* why)
{
    if (!HaveCommand("node")) {
        *why = "node is not installed here; the independent extractor node-unrar-js cannot run (scripts/install-deps)";
        return false;
    }
    // The module's package.json is taken as the sign that the install ran.
    const std::string marker = ModuleDir() + "/node_modules/node-unrar-js/package.json";
    if (access(marker.c_str(), R_OK) != 0) {
        *why = "node-unrar-js is not installed in " + ModuleDir() + " (scripts/install-deps installs it)";
        return false;
    }
    return true;
}

bool RunUnrar(const std::vector<UnrarJob>& jobs, std::string* log)
{
    const TempFolder scratch("quorvex-unrar");
    const std::string& base = scratch.Path();
    const std::string jobsFile = base + "/jobs.txt";
    std::string text;
    for (const UnrarJob& j : jobs)
        text += j.archivePath + "\t" + j.outDir + "\t" + j.password + "\n";
    if (!WriteFile(jobsFile, Bytes(text.begin(), text.end()))) return false;
    const std::string script = std::string(QUORVEX_SOURCE_DIR) + "/tests/support/unrar_extract.js";
    const std::string logFile = base + "/log.txt";
    // Standard output and error both go to the log. The log is read back even when the run fails,
    // so the caller can show it.
    std::string cmd = "node '" + script + "' '" + ModuleDir() + "' '" + jobsFile + "' > '" + logFile + "' 2>&1";
    int rc = system(cmd.c_str());
    Bytes out;
    ReadFile(logFile, &out);
    log->assign(out.begin(), out.end());
    return rc == 0;
}

void ExpectUnrarOutput(const std::string& outDir, const std::vector<PackInput>& members, const std::string& what)
{
    Bytes manifest;
    // Each manifest line is "k<TAB>name" for an extracted member, and member k's bytes are in the
    // file named k beside it.
    ASSERT_TRUE(ReadFile(outDir + "/manifest.txt", &manifest)) << what;
    std::istringstream lines(std::string(manifest.begin(), manifest.end()));
    std::string line;
    size_t k = 0;
    while (std::getline(lines, line)) {
        // ASSERT returns from this function at the first line past the last member.
        ASSERT_LT(k, members.size()) << what << ": extra member " << line;
        std::string expectName = members[k].name;
        // Names are compared with '/' in place of '\\'.
        for (char& c : expectName) {
            if (c == '\\') c = '/';
        }
        EXPECT_EQ(line, std::to_string(k) + "\t" + expectName) << what;
        Bytes data;
        ASSERT_TRUE(ReadFile(outDir + "/" + std::to_string(k), &data)) << what;
        EXPECT_TRUE(data == members[k].data) << what << ": member " << members[k].name << " differs";
        ++k;
    }
    // A manifest with fewer lines than members leaves k short, and the gap is reported here.
    EXPECT_EQ(k, members.size()) << what << ": members missing";
}

}  // namespace paktest
