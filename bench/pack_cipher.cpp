// The pack cipher: decryption one block at a time (the baseline) against the
// batched decryption the reader uses, and the key set-up from a password.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/rarpack/rar_cipher.h"

namespace {

std::vector<unsigned char> Encrypted(size_t bytes)
{
    std::vector<unsigned char> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<unsigned char>(i * 131 + (i >> 9));
    RarCipherKey key;
    SetKeyFromPassword(&key, "bench password");
    for (size_t i = 0; i < bytes; i += kRarCipherBlock)
        EncryptBlock16(&key, data.data() + i);
    return data;
}

// Decrypts a fresh copy of 1 MB with `decrypt` each iteration, from the
// same starting key.
template <typename Decrypt>
void DecryptMegabyte(benchmark::State& state, Decrypt decrypt)
{
    const std::vector<unsigned char> source = Encrypted(1u << 20);
    std::vector<unsigned char> data;
    RarCipherKey start;
    SetKeyFromPassword(&start, "bench password");
    for (auto _ : state) {
        state.PauseTiming();
        data = source;
        RarCipherKey key = start;
        state.ResumeTiming();
        decrypt(&key, &data);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

void BM_DecryptOneBlockAtATime(benchmark::State& state)
{
    DecryptMegabyte(state, [](RarCipherKey* key, std::vector<unsigned char>* data) {
        for (size_t i = 0; i < data->size(); i += kRarCipherBlock)
            DecryptBlock16(key, data->data() + i);
    });
}

void BM_DecryptBlocks(benchmark::State& state)
{
    DecryptMegabyte(state, [](RarCipherKey* key, std::vector<unsigned char>* data) {
        DecryptBlocks(key, data->data(), data->size() / kRarCipherBlock);
    });
}

void BM_KeyFromPassword(benchmark::State& state)
{
    RarCipherKey key;
    for (auto _ : state) {
        SetKeyFromPassword(&key, "bench password");
        benchmark::DoNotOptimize(key.key);
    }
}

}  // namespace

BENCHMARK(BM_DecryptOneBlockAtATime);
BENCHMARK(BM_DecryptBlocks);
BENCHMARK(BM_KeyFromPassword);

BENCHMARK_MAIN();
