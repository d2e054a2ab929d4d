// Cost of rendering one second of music at 44100 Hz: what the audio callback
// spends per second of sound, and how fast capture renders offline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/music_player.h"

namespace {

void Put16(std::vector<unsigned char>& v, uint32_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

void Put32(std::vector<unsigned char>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A 16-bit stereo WAV with a tone, `seconds` long.
std::vector<unsigned char> ToneWav(int rate, int seconds) {
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    std::vector<unsigned char> v;
    const char* head = "RIFF";
    v.insert(v.end(), head, head + 4);
    Put32(v, 36 + frames * 4);
    const char* fmt = "WAVEfmt ";
    v.insert(v.end(), fmt, fmt + 8);
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, 2);
    Put32(v, static_cast<uint32_t>(rate));
    Put32(v, static_cast<uint32_t>(rate) * 4);
    Put16(v, 4);
    Put16(v, 16);
    const char* data = "data";
    v.insert(v.end(), data, data + 4);
    Put32(v, frames * 4);
    for (uint32_t f = 0; f < frames; ++f) {
        int16_t s = static_cast<int16_t>(8000.0 * std::sin(0.0627 * f));
        Put16(v, static_cast<uint16_t>(s));
        Put16(v, static_cast<uint16_t>(s));
    }
    return v;
}

void BM_RenderStreamSecond(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    std::vector<unsigned char> wav = ToneWav(rate, 4);
    MusicPlayer player;
    player.SetOffline(true);
    player.InitAudio();
    player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size()));
    player.Play();
    uint32_t ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        player.SetPosition(ms);
        ms = (ms + 1000) % 3000;
        player.BeginCapture("/dev/null");
        state.ResumeTiming();
        player.CaptureUntil(44100);
        state.PauseTiming();
        player.EndCapture();
        state.ResumeTiming();
    }
    state.SetLabel(rate == 44100 ? "no resampling" : "resampled to 44100 Hz");
}
BENCHMARK(BM_RenderStreamSecond)->Arg(44100)->Arg(48000)->Arg(22050)->Arg(96000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
