// `quorvex-pak create` on a 30 MB mixed corpus (text, programs, WAV, PNG and
// JPEG), each file its own member as the tool packs them by default, next to
// zlib at levels 6 and 9 on the same files as the baseline of the same run.
// Rates are bytes of input per CPU second; counters: "packed" bytes of the
// archive (or of all zlib streams), "ratio" packed / input. Per-kind runs
// (Create/text/m3 ...) show where the time goes. `--dump=DIR` writes the
// corpus out as files, for whole-process runs of the tool and of gzip/zstd.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/mixed_corpus.h"
#include "pack_writer/rar_writer.h"

namespace {

const std::vector<PackInput>& Corpus()
{
    static const std::vector<PackInput> corpus = mixedcorpus::Build();
    return corpus;
}

std::vector<PackInput> OfKind(const std::string& prefix)
{
    std::vector<PackInput> out;
    for (const PackInput& m : Corpus()) {
        if (prefix.empty() || m.name.compare(0, prefix.size(), prefix) == 0) out.push_back(m);
    }
    return out;
}

uint64_t InputBytes(const std::vector<PackInput>& members)
{
    uint64_t n = 0;
    for (const PackInput& m : members)
        n += m.data.size();
    return n;
}

void Create(benchmark::State& state, const std::vector<PackInput>* members, int level)
{
    PackOptions options;
    options.level = level;
    size_t packed = 0;
    for (auto _ : state) {
        std::vector<uint8_t> archive;
        std::string error;
        if (!WritePack(*members, options, &archive, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        packed = archive.size();
        benchmark::DoNotOptimize(archive.data());
    }
    const uint64_t in = InputBytes(*members);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in));
    state.counters["packed"] = static_cast<double>(packed);
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in);
}

void Zlib(benchmark::State& state, const std::vector<PackInput>* members, int level)
{
    size_t packed = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        packed = 0;
        for (const PackInput& m : *members) {
            uLongf size = compressBound(static_cast<uLong>(m.data.size()));
            out.resize(size);
            compress2(out.data(), &size, m.data.data(), static_cast<uLong>(m.data.size()), level);
            packed += size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    const uint64_t in = InputBytes(*members);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in));
    state.counters["packed"] = static_cast<double>(packed);
    state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(in);
}

// Writes every member under `dir`, folders made as needed.
bool Dump(const std::string& dir)
{
    for (const PackInput& m : Corpus()) {
        std::string path = dir + "/" + m.name;
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        for (size_t at = dir.size() + 1; (at = path.find('/', at)) != std::string::npos; ++at)
            mkdir(path.substr(0, at).c_str(), 0777);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = fwrite(m.data.data(), 1, m.data.size(), f) == m.data.size();
        if (fclose(f) != 0 || !ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--dump=", 7) == 0) {
            mkdir(argv[i] + 7, 0777);
            if (Dump(argv[i] + 7)) return 0;
            fprintf(stderr, "cannot write the corpus under %s\n", argv[i] + 7);
            return 1;
        }
    }
    static std::vector<std::pair<std::string, std::vector<PackInput>>> sets;
    sets.emplace_back("all", OfKind(""));
    for (const char* kind : {"text", "src", "bin", "sound", "tex"})
        sets.emplace_back(kind, OfKind(std::string(kind) + "\\"));
    for (const auto& set : sets) {
        const std::vector<PackInput>* members = &set.second;
        for (int level : {3, 5}) {
            benchmark::RegisterBenchmark(("Create/" + set.first + "/m" + std::to_string(level)).c_str(),
                                         [members, level](benchmark::State& st) { Create(st, members, level); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.1);
        }
        for (int level : {6, 9}) {
            benchmark::RegisterBenchmark(("Zlib/" + set.first + "/" + std::to_string(level)).c_str(),
                                         [members, level](benchmark::State& st) { Zlib(st, members, level); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.1);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
