#ifndef QUORVEX_TESTS_PLATFORM_MUSIC_FIXTURES_H
#define QUORVEX_TESTS_PLATFORM_MUSIC_FIXTURES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Sound files made in memory for the music tests.

// Value of channel `ch` at source frame `frame`, in -1..1.
typedef std::function<double(uint64_t frame, int ch)> Signal;

// A distinct 16-bit value for every frame and channel, to find positions exactly.
int16_t MarkerSample(uint64_t frame, int ch);

// A PCM WAV (bits 8, 16, 24 or 32) of `frames` frames; 16-bit samples are
// MarkerSample unless `signal` is given.
std::vector<unsigned char> MakeWav(int rate, int channels, int bits, uint64_t frames, const Signal& signal = Signal());

// Any format libsndfile writes (e.g. SF_FORMAT_FLAC | SF_FORMAT_PCM_16), via a temporary file.
std::vector<unsigned char> MakeSndfile(int format, int rate, int channels, uint64_t frames, const Signal& signal);

// A 4-channel ProTracker module: a looped square wave sample played as one
// note for `rows` rows at speed 3, then the song ends.
std::vector<unsigned char> MakeMod(int rows);

// A 44100 Hz 16-bit stereo WAV file read back: header checked, samples interleaved.
struct WavFile {
    bool ok = false;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t dataBytes = 0;
    uint32_t riffBytes = 0;
    uint64_t fileBytes = 0;
    std::vector<int16_t> samples;
    uint64_t Frames() const { return samples.size() / 2; }
};
WavFile ReadWav(const std::string& path);

// A fresh file name in the test's temporary folder.
std::string TempPath(const char* name);

// Zero crossings of one channel between two frames (a pitch measure).
int CountRisingCrossings(const std::vector<int16_t>& stereo, uint64_t from, uint64_t to, int ch);
double Rms(const std::vector<int16_t>& stereo, uint64_t from, uint64_t to);

#endif
