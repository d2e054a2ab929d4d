// Compression of `quorvex-pak create`: packed size and speed per level over
// the fixture archives' members (against the original archiver's sizes) and a
// plain text. Counters: "packed" bytes, "reference" bytes where there is one,
// "vs_ref" the ratio (at most 1.02 wanted at -m5).
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/rarpack/pack_reader.h"
#include "pack_writer/rar_writer.h"

namespace {

struct Sample {
    std::string label;
    std::vector<uint8_t> data;
    double reference;  // 0: none
    AudioChoice audio;
};

// Appends to out rather than replacing it, so SourceText can gather many files into one buffer; it
// reads 64 KB chunks until fread returns 0.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    fclose(f);
    return true;
}

bool Member(const std::string& archive, const char* name, std::vector<uint8_t>* out)
{
    std::vector<uint8_t> pack;
    if (!ReadWhole(std::string(QUORVEX_FIXTURES_DIR) + "/rar20/" + archive, &pack)) return false;
    PackMemory mem{pack.data(), static_cast<uint32_t>(pack.size()), 0};
    unsigned char* data = nullptr;
    uint32_t size = 0;
    // Extraction is called without a password, and any failure, whether reading or extracting,
    // returns false to the caller, which then skips the sample.
    if (!PackExtract(&data, &size, name, &mem, nullptr)) return false;
    out->assign(data, data + size);
    free(data);
    return true;
}

// Plain text for the speed figures: the project's own sources and notes, in
// name order, up to 2 MB.
void SourceText(std::vector<uint8_t>* out)
{
    std::string root = __FILE__;
    // The project root is the part of __FILE__ before its last "/bench/"; each listed folder is
    // opened under it, and a folder that cannot be opened is passed over.
    root.erase(root.rfind("/bench/"));
    std::vector<std::string> files;
    for (const char* dir : {"core", "data", "data/rarpack", "docs", "geometry", "platform", "scenes", "script",
                            "textures", "tools/pak", "tests/pack_writer", "tests/tools/pak", "tests/data"}) {
        DIR* d = opendir((root + "/" + dir).c_str());
        if (!d) continue;
        while (struct dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // Requiring more than 3 characters keeps the four-character ".cpp" comparison inside
            // the name, since compare throws when its start lies past the end.
            if (n.size() > 3 && (n.compare(n.size() - 4, 4, ".cpp") == 0 || n.compare(n.size() - 2, 2, ".h") == 0 ||
                                 n.compare(n.size() - 3, 3, ".md") == 0))
                files.push_back(root + "/" + dir + "/" + n);
        }
        closedir(d);
    }
    // readdir returns entries in no set order, so sorting makes the text the same on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // Whole files are appended until 2 MB (2097152 bytes) is reached, and then the excess is
        // cut: if the files so far come to 2097052 bytes and the next one has 5000, the result is
        // trimmed by 4900 bytes.
        if (out->size() >= (2u << 20)) break;
        ReadWhole(f, out);
    }
    if (out->size() > (2u << 20)) out->resize(2u << 20);
}

void RunSample(benchmark::State& state, const Sample* s, int level)
{
    size_t packed = 0;
    for (auto _ : state) {
        auto out = CompressChain({&s->data}, level, s->audio, 1);
        // packed keeps the size of out[0] from the last iteration only.
        packed = out[0].size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s->data.size()));
    state.counters["packed"] = static_cast<double>(packed);
    if (s->reference > 0) {
        state.counters["reference"] = s->reference;
        // vs_ref is packed divided by reference: 18700 bytes packed against a reference of 18349
        // gives about 1.019.
        state.counters["vs_ref"] = packed / s->reference;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    static std::vector<Sample> samples;
    struct Wanted {
        const char* label;
        const char* archive;
        const char* member;
        double reference;
        AudioChoice audio;
    };
    const Wanted wanted[] = {
        {"test.exe", "lz-three-members.rar", "exe\\test.exe", 18349, AudioChoice::kOff},
        {"test.jpg", "lz-three-members.rar", "JPG/TEST.JPG", 38952, AudioChoice::kOff},
        {"text.txt", "lz-three-members.rar", "????.txt", 2706, AudioChoice::kOff},
        {"wav_lz", "lz-wave.rar", "BoatModernEnglish.wav", 42551, AudioChoice::kOff},
        {"wav_audio", "lz-wave.rar", "BoatModernEnglish.wav", 27902, AudioChoice::kOn},
    };
    samples.reserve(8);
    // A member that cannot be read is reported and skipped rather than stopping the run.
    for (const Wanted& w : wanted) {
        Sample s{w.label, {}, w.reference, w.audio};
        if (!Member(w.archive, w.member, &s.data)) {
            fprintf(stderr, "fixture member %s missing; skipped\n", w.label);
            continue;
        }
        samples.push_back(std::move(s));
    }
    Sample text{"source_text", {}, 0, AudioChoice::kAuto};  // the default setting
    SourceText(&text.data);
    // The text sample is added only when at least one source file was read.
    if (!text.data.empty()) samples.push_back(std::move(text));
    // The lambdas keep references into samples, which is not changed after this point, so the
    // references stay valid while the benchmarks run; each sample is registered at levels 1 to 5.
    for (const Sample& s : samples) {
        for (int level = 1; level <= 5; ++level) {
            benchmark::RegisterBenchmark(("Create/" + s.label + "/m" + std::to_string(level)).c_str(),
                                         [&s, level](benchmark::State& st) { RunSample(st, &s, level); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
