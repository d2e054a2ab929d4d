// Reading every member of a solid pack by name, as the player's FileReader
// does, against one pass over the chain (extracting its last member). The
// "ratio" counter of BM_SolidEveryMemberVsOnePass is the wanted figure (at
// most 2); BM_SolidEveryMemberAlone reads each member without the pack's
// chain, as every read did before it existed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/rarpack/pack_reader.h"
#include "pack_writer/rar_writer.h"

namespace {

// Fills exactly size bytes from a generator seeded with seed, so the same seed gives the same
// bytes on every run; the final resize cuts the last word short.
std::vector<uint8_t> TextLike(size_t size, unsigned seed)
{
    static const char* words[] = {"scene ",  "layer ", "texture ", "slide ", "0.5 ",   "1000 ",
                                  "tunnel ", "\r\n",   "declare ", "Fader ", "alpha ", "camera "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        // The modulus 12 is the number of entries in words, and the index stays in range only
        // while the two agree.
        const char* w = words[rng() % 12];
        out.insert(out.end(), w, w + strlen(w));
    }
    out.resize(size);
    return out;
}

// One built pack, plus the member names in the order they were written, which is also the order in
// which EveryMember reads them.
struct SolidPack {
    std::vector<uint8_t> bytes;
    std::vector<std::string> names;
};

// `count` text members of 600 to 1200 bytes in one solid chain.
const SolidPack& Pack(int count, bool encrypted)
{
    // Packs are cached per (count, encrypted) pair, so each is built once and outside every timed
    // loop; a reference into a std::map stays valid when later pairs are inserted.
    static std::map<std::pair<int, bool>, SolidPack> made;
    SolidPack& p = made[{count, encrypted}];
    // An empty bytes vector marks an entry that operator[] has just created and not yet filled.
    if (!p.bytes.empty()) return p;
    std::vector<PackInput> members(count);
    for (int i = 0; i < count; ++i) {
        members[i].name = "data\\member" + std::to_string(i) + ".txt";
        // Sizes run from 600 to 1199 bytes: member 1 gets 637 and member 17 gets 600 + 629 % 600 =
        // 629. The seed i + 1 gives each member its own text.
        members[i].data = TextLike(600 + (i * 37) % 600, i + 1);
        p.names.push_back(members[i].name);
    }
    PackOptions o;
    o.level = 3;
    o.solid = true;
    o.encrypt = encrypted;
    o.password = encrypted ? "bench password" : "";
    std::string error;
    WritePack(members, o, &p.bytes, nullptr, &error);
    return p;
}

const char* PasswordOf(bool encrypted) { return encrypted ? "bench password" : nullptr; }

bool ExtractOne(const SolidPack& p, const std::string& name, const char* password, PackChain* chain)
{
    // A fresh PackMemory is made for each call, so every extraction starts from the beginning of
    // the pack; only the chain, when one is passed, carries over from call to call.
    PackMemory mem{p.bytes.data(), static_cast<uint32_t>(p.bytes.size()), 0};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    const int ok = PackExtract(&out, &size, name.c_str(), &mem, password, chain);
    benchmark::DoNotOptimize(out);
    free(out);
    return ok == 1;
}

bool EveryMember(const SolidPack& p, const char* password, bool withChain)
{
    PackChain* chain = withChain ? CreatePackChain() : nullptr;
    bool ok = true;
    for (const std::string& name : p.names)
        ok = ExtractOne(p, name, password, chain) && ok;
    DestroyPackChain(chain);
    return ok;
}

void BM_SolidOnePass(benchmark::State& state)
{
    const bool encrypted = state.range(1) != 0;
    const SolidPack& p = Pack(static_cast<int>(state.range(0)), encrypted);
    for (auto _ : state) {
        if (!ExtractOne(p, p.names.back(), PasswordOf(encrypted), nullptr)) state.SkipWithError("extraction failed");
    }
}

void BM_SolidEveryMember(benchmark::State& state)
{
    const bool encrypted = state.range(1) != 0;
    const SolidPack& p = Pack(static_cast<int>(state.range(0)), encrypted);
    for (auto _ : state) {
        if (!EveryMember(p, PasswordOf(encrypted), true)) state.SkipWithError("extraction failed");
    }
}

void BM_SolidEveryMemberAlone(benchmark::State& state)
{
    const bool encrypted = state.range(1) != 0;
    const SolidPack& p = Pack(static_cast<int>(state.range(0)), encrypted);
    for (auto _ : state) {
        if (!EveryMember(p, PasswordOf(encrypted), false)) state.SkipWithError("extraction failed");
    }
}

// Both in every iteration, one after the other, so that the ratio of their
// medians is taken under the same load.
void BM_SolidEveryMemberVsOnePass(benchmark::State& state)
{
    const bool encrypted = state.range(1) != 0;
    const SolidPack& p = Pack(static_cast<int>(state.range(0)), encrypted);
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ExtractOne(p, p.names.back(), PasswordOf(encrypted), nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        EveryMember(p, PasswordOf(encrypted), true);
        const auto t2 = std::chrono::steady_clock::now();
        // Each ratio is the time spent reading every member with a chain, divided by the time of
        // one extraction of the last member, both measured in the same iteration.
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() /
                         std::chrono::duration<double>(t1 - t0).count());
    }
    // The median is the middle element after sorting: with five ratios it is index 2, with four it
    // is index 2 as well (the upper of the two middle values), and with none the counter is 0.
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

}  // namespace

// Args are {member count, encrypted}; of these, only the 1000-member pack is also run encrypted.
BENCHMARK(BM_SolidOnePass)
    ->Args({10, 0})
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidEveryMember)
    ->Args({10, 0})
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
// Every member here is extracted with a null chain; the encrypted case uses the 200-member pack.
BENCHMARK(BM_SolidEveryMemberAlone)->Args({10, 0})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidEveryMemberVsOnePass)
    ->Args({10, 0})
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
