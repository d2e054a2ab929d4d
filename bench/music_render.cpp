// Cost of rendering one second of music at 44100 Hz: what the audio callback
// spends per second of sound, and how fast capture renders offline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/music_player.h"
#include "tests/support/wav_builder.h"

namespace {

void BM_RenderStreamSecond(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    std::vector<unsigned char> wav = ToneWav(rate, 4, 8000.0);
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
BENCHMARK(BM_RenderStreamSecond)->Arg(44100)->Arg(48000)->Arg(22050)->Arg(96000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
