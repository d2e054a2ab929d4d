// Measures how well the music's play position follows the demo clock in a
// live run: plays a generated stream through the SDL audio device for a
// given time and compares PlayedSeconds() with a monotonic clock started at
// Play, the way the engine's demo clock is.
//
//   bench_audio_sync [seconds=180] [source rate=44100] [device buffer frames=512] [lock=1]
//
// With lock 0 the player's clock lock is off: the raw device position.
//
// SDL_AUDIODRIVER picks the driver (this program uses "dummy" when it is not
// set, since a machine without a sound device has nothing else).

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/music_player.h"
#include "tests/support/wav_builder.h"

namespace {

double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Sample {
    double t;
    double offset;
};

}  // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::atoi(argv[1]) : 180;
    int rate = argc > 2 ? std::atoi(argv[2]) : 44100;
    int buffer = argc > 3 ? std::atoi(argv[3]) : AudioOutput::kBufferFrames;
    bool lock = argc > 4 ? std::atoi(argv[4]) != 0 : true;
    if (seconds <= 0 || rate <= 0) {
        std::fprintf(stderr, "usage: %s [seconds] [source rate] [buffer frames]\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<unsigned char> wav = ToneWav(rate, seconds + 5, 3000.0);
    MusicPlayer player;
    player.SetDeviceBufferFrames(buffer);
    player.SetClockLock(lock);
    player.InitAudio();
    if (!player.DeviceOpen()) {
        std::fprintf(stderr, "no audio device could be opened (%s)\n", SDL_GetError());
        return 1;
    }
    if (player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())) == 0) {
        std::fprintf(stderr, "the generated stream did not load\n");
        return 1;
    }
    std::printf("driver %s, device buffer %d frames, counted as queued %d frames, source %d Hz\n",
                player.Output().DriverName(), player.Output().BufferFrames(), player.Output().QueuedFrames(), rate);

    // The engine loads the music well before its first frame: let the
    // device settle the same way.
    SDL_Delay(1000);
    player.Play();
    player.SetPosition(0);
    const double start = Now();

    std::vector<Sample> samples;
    for (;;) {
        SDL_Delay(16);  // about one frame of a 60 Hz picture
        double t = Now() - start;
        if (t >= seconds) break;
        samples.push_back({t, player.PlayedSeconds() - t});
        if (getenv("AUDIO_SYNC_TRACE") != nullptr && samples.size() <= 40)
            std::printf("t %.3f offset %+.2f ms\n", t, 1000.0 * samples.back().offset);
    }
    player.Stop();

    // Offset: the mean over the first five seconds after a settling second.
    // Drift: the least-squares slope of the offset over the whole run.
    double sum = 0, n = 0, lo = 1e9, hi = -1e9;
    double st = 0, so = 0, stt = 0, sto = 0, count = 0;
    for (const Sample& s : samples) {
        if (s.t < 1.0) continue;
        if (s.t < 6.0) {
            sum += s.offset;
            n += 1;
        }
        if (s.offset < lo) lo = s.offset;
        if (s.offset > hi) hi = s.offset;
        st += s.t;
        so += s.offset;
        stt += s.t * s.t;
        sto += s.t * s.offset;
        count += 1;
    }
    if (n == 0 || count < 2) {
        std::fprintf(stderr, "run too short to measure\n");
        return 1;
    }
    double slope = (count * sto - st * so) / (count * stt - st * st);
    double intercept = (so - slope * st) / count;
    double lastMean = 0, lastN = 0, resid = 0;
    for (const Sample& s : samples) {
        if (s.t < 1.0) continue;
        double r = s.offset - (intercept + slope * s.t);
        resid += r * r;
        if (s.t >= seconds - 5.0) {
            lastMean += s.offset;
            lastN += 1;
        }
    }
    std::printf("samples %zu over %d s, clock lock %s, skipped %.1f ms of music\n", samples.size(), seconds,
                lock ? "on" : "off", 1000.0 * player.SkippedFrames() / 44100.0);
    std::printf("offset (audio position - clock), first 5 s: %+.2f ms\n", 1000.0 * sum / n);
    std::printf("offset, last 5 s: %+.2f ms\n", lastN > 0 ? 1000.0 * lastMean / lastN : 0.0);
    std::printf("drift (fitted slope): %+.3f ms per minute, %+.2f ms over the run\n", slope * 60000.0,
                slope * 1000.0 * seconds);
    std::printf("offset range %+.2f .. %+.2f ms, jitter (rms about the fit) %.2f ms\n", 1000.0 * lo, 1000.0 * hi,
                1000.0 * std::sqrt(resid / count));
    return 0;
}
