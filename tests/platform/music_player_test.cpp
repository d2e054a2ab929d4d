/*
 * Tests for the music player, its mixer and its catch-up clock, run through SDL's dummy audio
 * driver or offline so no sound card is needed. Most tests load a WAV, FLAC, Ogg, MP3 or
 * ProTracker module built in memory by the fixtures, call Play and SetPosition, and then drive
 * rendering with BeginCapture, CaptureUntil and EndCapture, reading the captured 44100 Hz stereo
 * WAV back to check exact samples, pitch, loudness and length. MarkerSample values make each
 * source frame identifiable, so a seek can be checked to the frame. A few tests use a real device
 * thread or a path that cannot be written to, to check failures stay silent.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/music_clock.h"
#include "platform/music_mixer.h"
#include "platform/music_player.h"
#include "platform/music_source.h"
#include "tests/platform/music_fixtures.h"

namespace {

const double kPi = 3.14159265358979323846;

// The phase comes from the frame index alone, so the same frame always has the same value wherever
// playback starts.
Signal Sine(double hz, int rate, double amplitude = 0.5)
{
    return [=](uint64_t f, int) { return amplitude * std::sin(2.0 * kPi * hz * f / rate); };
}

// Plays `data` offline from `ms` and returns `frames` captured stereo frames.
std::vector<int16_t> Capture(MusicPlayer& player, uint64_t frames)
{
    // Each capture goes through a real file, so the header EndCapture writes is read back too; the
    // file is removed once its samples are held in memory.
    std::string path = TempPath("capture.wav");
    EXPECT_TRUE(player.BeginCapture(path.c_str()));
    player.CaptureUntil(frames);
    EXPECT_TRUE(player.EndCapture());
    WavFile wav = ReadWav(path);
    std::remove(path.c_str());
    EXPECT_TRUE(wav.ok);
    // Frames() counts stereo pairs, so this holds only if exactly `frames` frames were written.
    EXPECT_EQ(wav.Frames(), frames);
    return wav.samples;
}

class MusicPlayerTest : public ::testing::Test {
protected:
    // The driver variable must be set before InitAudio. Offline mode is what lets CaptureUntil
    // drive rendering; the device test below shows a player without it refusing BeginCapture.
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        player.SetOffline(true);
        player.InitAudio();
    }
    MusicPlayer player;
};

// A player that was never given InitAudio: it starts at 44100 Hz with no handles, and calls with
// nothing loaded must not fail.
TEST(MusicPlayerConstruct, StartsWithOutputRateAndNoMusic)
{
    MusicPlayer p;
    EXPECT_EQ(p.outputRate, 44100u);
    EXPECT_EQ(p.moduleHandle, 0u);
    EXPECT_EQ(p.streamHandle, 0u);
    // Nothing loaded: every call is harmless.
    p.Stop();
    p.Play();
    p.SetPosition(5000);
    p.Stop();
    EXPECT_FALSE(p.DeviceOpen());
}

// One WAV shape and the fields Load must derive from it; the expected flags add 1 for 8-bit
// samples and 2 for mono.
struct FieldCase {
    const char* name;
    int rate, channels, bits;
    uint64_t frames;
    uint32_t streamLength, lengthSeconds, flags;
};

TEST_F(MusicPlayerTest, StreamFieldsFollowTheSourceFormat)
{
    // Bytes are counted at 2 per sample for 16-, 24- and 32-bit sources, and lengthSeconds is
    // bytes over bytes per second, rounded down: 8-bit mono at 11025 Hz with 38587 frames gives
    // 38587 bytes and 3.5 s, so 3.
    const FieldCase cases[] = {
        // 60 s of CD audio: 10584000 bytes, 60 whole seconds.
        {"16-bit stereo 44100", 44100, 2, 16, 2646000, 10584000, 60, 0},
        // 8-bit samples count one byte each; 11025 bytes per second.
        {"8-bit mono 11025", 11025, 1, 8, 38587, 38587, 3, 3},
        {"8-bit stereo 22050", 22050, 2, 8, 22050 * 2 + 100, 88400, 2, 1},
        {"16-bit mono 22050", 22050, 1, 16, 22050 * 5 / 2, 110250, 2, 2},
        // 24- and 32-bit sources are counted as 16-bit, as the engine expects.
        {"24-bit stereo 48000", 48000, 2, 24, 48000 * 3, 576000, 3, 0},
        {"32-bit mono 96000", 96000, 1, 32, 96000, 192000, 1, 2},
        // More than two channels: every channel counts, so seconds stay true.
        {"16-bit quad 44100", 44100, 4, 16, 44100 * 2, 705600, 2, 0},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> wav =
            MakeWav(c.rate, c.channels, c.bits, c.frames, c.bits == 16 ? Signal() : Sine(440, c.rate));
        uint32_t handle = player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size()));
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(player.mode, kMusicStream);
        EXPECT_EQ(player.streamHandle, handle);
        EXPECT_EQ(player.moduleHandle, 0u);
        EXPECT_EQ(player.sampleRate, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(player.streamLength, c.streamLength);
        EXPECT_EQ(player.lengthSeconds, c.lengthSeconds);
        EXPECT_EQ(player.channelFlags, c.flags);
    }
}

// 60 s of 16-bit stereo is 10584000 bytes, 176400 per second; 30000 ms is 5292000 bytes, which is
// source frame 5292000 / 4 = 1323000.
TEST_F(MusicPlayerTest, SixtySecondStreamStartsAtThirtySecondsExactly)
{
    std::vector<unsigned char> wav = MakeWav(44100, 2, 16, 2646000);
    ASSERT_EQ(wav.size(), 44u + 10584000u);
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    player.Play();
    player.SetPosition(30000);
    EXPECT_EQ(player.positionBytes, 5292000u);
    std::vector<int16_t> got = Capture(player, 4410);
    // Every one of the first 4410 frames must be the marker of the matching source frame, on both
    // channels, so no sample is dropped or repeated.
    for (uint64_t i = 0; i < 4410; ++i) {
        ASSERT_EQ(got[2 * i], MarkerSample(1323000 + i, 0)) << "frame " << i;
        ASSERT_EQ(got[2 * i + 1], MarkerSample(1323000 + i, 1)) << "frame " << i;
    }
}

TEST_F(MusicPlayerTest, PositionUsesWholeSecondsAndAlignsToAFrame)
{
    // 1.5 s of 16-bit mono: 132300 bytes over 1 whole second, so 333 ms is
    // 0.333 * 132300 = 44055.9 -> byte 44055 -> frame-aligned 44054.
    std::vector<unsigned char> wav = MakeWav(44100, 1, 16, 66150);
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    ASSERT_EQ(player.lengthSeconds, 1u);
    player.Play();
    player.SetPosition(333);
    EXPECT_EQ(player.positionBytes, 44054u);
    std::vector<int16_t> got = Capture(player, 10);
    // Byte 44054 of 2-byte mono samples is frame 22027.
    EXPECT_EQ(got[0], MarkerSample(22027, 0));
    EXPECT_EQ(got[1], MarkerSample(22027, 0));  // mono on both sides

    player.SetPosition(0);
    EXPECT_EQ(player.positionBytes, 0u);
}

// 22050 frames make 88200 bytes and 0 whole seconds, so the position cannot come from whole
// seconds: 250 ms at 176400 bytes per second gives byte 44100, frame 11025.
TEST_F(MusicPlayerTest, StreamShorterThanASecondIsPlacedByItsTrueRate)
{
    std::vector<unsigned char> wav = MakeWav(44100, 2, 16, 22050);  // 0.5 s
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    EXPECT_EQ(player.lengthSeconds, 0u);
    player.Play();
    player.SetPosition(250);
    EXPECT_EQ(player.positionBytes, 44100u);
    // 11025 frames remain from frame 11025, so the last 100 captured frames must be silence.
    std::vector<int16_t> got = Capture(player, 11025 + 100);
    EXPECT_EQ(got[0], MarkerSample(11025, 0));
    EXPECT_EQ(got[2 * 11024 + 1], MarkerSample(22049, 1));
    for (uint64_t i = 11025; i < 11125; ++i)
        ASSERT_EQ(got[2 * i], 0) << "after the end";

    // Past the end: silent, nothing breaks.
    player.SetPosition(2000);
    // A position beyond the end is held at the stream's length, 88200 bytes here.
    EXPECT_EQ(player.positionBytes, player.streamLength);
    std::vector<int16_t> late = Capture(player, 500);
    EXPECT_EQ(Rms(late, 0, 500), 0.0);
}

struct RateCase {
    int rate;
    double hz;
};

TEST_F(MusicPlayerTest, OtherRatesAreResampledToTheRightPitchTimeAndLength)
{
    // Each rate is resampled to 44100 Hz output; the source is 24-bit stereo so the player also
    // converts sample depth.
    for (RateCase c : {RateCase{48000, 1000.0}, RateCase{22050, 440.0}, RateCase{8000, 200.0}, RateCase{96000, 3000.0},
                       RateCase{32000, 700.0}}) {
        SCOPED_TRACE(c.rate);
        // One second of silence, then one second of tone.
        Signal late = [c](uint64_t f, int) {
            return f < static_cast<uint64_t>(c.rate) ? 0.0 : 0.5 * std::sin(2.0 * kPi * c.hz * f / c.rate);
        };
        std::vector<unsigned char> wav = MakeWav(c.rate, 2, 24, static_cast<uint64_t>(c.rate) * 2, late);
        ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
        player.Play();
        std::vector<int16_t> got = Capture(player, 44100 * 5 / 2);
        // The tone starts at 1 s of output: no drift from the source's clock.
        int loudest = 0;
        // The first 44060 output frames (both channels interleaved) must stay near silent, and the
        // 400 frames just after 1 s must be loud, so the tone's onset lands within 40 frames of 1
        // s.
        for (uint64_t i = 0; i < 2 * (44100 - 40); ++i)
            loudest = std::max(loudest, std::abs(int(got[i])));
        EXPECT_LT(loudest, 300);
        EXPECT_GT(Rms(got, 44100 + 40, 44100 + 440), 5000.0);
        // Half a second in the middle carries the source's pitch, not a faster or slower one.
        int crossings = CountRisingCrossings(got, 44100 + 11025, 44100 + 33075, 0);
        EXPECT_NEAR(crossings, c.hz / 2, 1.0);
        EXPECT_NEAR(Rms(got, 44100 + 11025, 44100 + 33075), 0.5 * 32767 / std::sqrt(2.0), 200.0);
        // Two seconds of source make two seconds of output, then silence.
        uint64_t last = 0;
        for (uint64_t i = 0; i < got.size() / 2; ++i)
            if (got[2 * i] != 0) last = i;
        // Two seconds of output end at frame 88199, allowing 2 frames of resampler spread.
        EXPECT_NEAR(static_cast<double>(last), 88199.0, 2.0);
    }
}

TEST_F(MusicPlayerTest, ResampledStreamSeeksToTheSameTime)
{
    // A tone that changes pitch at 1 s: starting at 1500 ms hears only the second one.
    Signal twoTones = [](uint64_t f, int) {
        double hz = f < 48000 ? 300.0 : 900.0;
        return 0.5 * std::sin(2.0 * kPi * hz * f / 48000.0);
    };
    // 96000 frames of 16-bit mono at 48000 Hz: 192000 bytes over 2 whole seconds, 96000 bytes per
    // second, so 1500 ms is byte 144000, source frame 72000.
    std::vector<unsigned char> wav = MakeWav(48000, 1, 16, 96000, twoTones);
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    EXPECT_EQ(player.lengthSeconds, 2u);
    player.Play();
    player.SetPosition(1500);
    EXPECT_EQ(player.positionBytes, 144000u);
    std::vector<int16_t> got = Capture(player, 44100);
    // After skipping 441 frames (10 ms), 17640 frames (0.4 s) of 900 Hz give 360 crossings; any
    // 300 Hz left in would lower that count.
    EXPECT_NEAR(CountRisingCrossings(got, 441, 441 + 17640, 0), 360, 1);
    // Only 0.5 s of source remains, about 22050 output frames, so the second half of the capture
    // must be silent.
    EXPECT_EQ(Rms(got, 22100, 44100), 0.0);
}

struct CodecCase {
    const char* name;
    int format;
    bool lossless;
};

TEST_F(MusicPlayerTest, CompressedStreamsLoadMeasureAndSeek)
{
    const CodecCase cases[] = {
        {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
        {"AIFF float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, true},
        {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
        {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
    };
    // 500 Hz for the first 2 s and 1500 Hz after, with the right channel at half the left's level.
    Signal twoTones = [](uint64_t f, int ch) {
        double hz = f < 88200 ? 500.0 : 1500.0;
        return (ch == 0 ? 0.5 : 0.25) * std::sin(2.0 * kPi * hz * f / 44100.0);
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = MakeSndfile(c.format, 44100, 2, 44100 * 4, twoTones);
        ASSERT_FALSE(file.empty());
        ASSERT_NE(player.Load(file.data(), kMusicStream, static_cast<uint32_t>(file.size())), 0u);
        EXPECT_EQ(player.sampleRate, 44100u);
        EXPECT_EQ(player.channelFlags, 0u);
        if (c.lossless) {
            // Compressed sources are counted as 16-bit stereo frames: 4 s × 44100 × 4 bytes; a
            // lossy tolerance of 4 × 4096 bytes is 4096 frames of padding.
            EXPECT_EQ(player.streamLength, 44100u * 4 * 4);
        } else {
            // Lossy coders may pad the last block a little.
            EXPECT_NEAR(player.streamLength, 44100.0 * 4 * 4, 4 * 4096.0);
        }
        EXPECT_EQ(player.lengthSeconds, 4u);
        player.Play();
        player.SetPosition(2500);
        std::vector<int16_t> got = Capture(player, 44100);
        // One second from 2.5 s lies wholly in the 1500 Hz part, so about 1500 crossings.
        EXPECT_NEAR(CountRisingCrossings(got, 0, 44100, 0), 1500, 3);
        if (c.lossless) {
            // Exact: the first frame is the source's frame at 2.5 s.
            uint64_t at = player.positionBytes / 4;
            EXPECT_EQ(at, 110250u);
            for (uint64_t i = 0; i < 200; ++i) {
                double want = twoTones(at + i, 0) * 32767.0;
                ASSERT_NEAR(got[2 * i], want, 2.0) << "frame " << i;
            }
        } else {
            // Sample-exact seeking keeps the tone's phase: correlate with the source.
            double dot = 0, a = 0, b = 0;
            for (uint64_t i = 0; i < 4410; ++i) {
                double want = twoTones(110250 + i, 0);
                dot += want * got[2 * i];
                a += want * want;
                b += double(got[2 * i]) * got[2 * i];
            }
            EXPECT_GT(dot / std::sqrt(a * b), 0.9);
        }
    }
}

TEST_F(MusicPlayerTest, ModulePlaysOnceFromItsBeginning)
{
    // At speed 3 a row is 3 ticks of 20 ms, 60 ms, so 16 rows take 0.96 s.
    std::vector<unsigned char> mod = MakeMod(16);  // 16 rows at speed 3: 0.96 s
    uint32_t handle = player.Load(mod.data(), kMusicModule, static_cast<uint32_t>(mod.size()));
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(player.mode, kMusicModule);
    EXPECT_EQ(player.moduleHandle, handle);
    EXPECT_EQ(player.streamHandle, 0u);
    player.Play();
    player.SetPosition(30000);  // ignored for modules
    EXPECT_EQ(player.positionBytes, 0u);
    // The capture runs to 3 s, well past the song's end, to show the song does not loop.
    std::vector<int16_t> got = Capture(player, 44100 * 3);
    EXPECT_GT(Rms(got, 0, 44100 / 2), 1000.0);
    // A square wave of 32 samples at period 428: about 8287 / 32 = 259 Hz.
    EXPECT_NEAR(CountRisingCrossings(got, 4410, 4410 + 44100 / 2, 0) * 2, 259, 12);
    // The song ends and does not start over.
    EXPECT_EQ(Rms(got, 44100 * 2, 44100 * 3), 0.0);

    // The same module without SetPosition renders the same start.
    MusicPlayer other;
    other.SetOffline(true);
    ASSERT_NE(other.Load(mod.data(), kMusicModule, static_cast<uint32_t>(mod.size())), 0u);
    other.Play();
    std::vector<int16_t> plain = Capture(other, 44100 * 3);
    EXPECT_EQ(plain, got);
}

TEST_F(MusicPlayerTest, ModuleSeeksOnlyWhenAskedTo)
{
    std::vector<unsigned char> mod = MakeMod(64);  // 64 rows at speed 3: 3.84 s
    ASSERT_NE(player.Load(mod.data(), kMusicModule, static_cast<uint32_t>(mod.size())), 0u);
    player.Play();
    player.SetPosition(2000);
    // Without module seeking, SetPosition leaves a module at its start.
    EXPECT_EQ(player.ModulePositionSeconds(), 0.0);

    // Live editing: the module follows the seek, to the row (60 ms).
    player.SetModuleSeek(true);
    player.Play();
    player.SetPosition(2000);
    // The tolerance of 0.061 s is one 60 ms row plus a little, since the module can only land on a
    // row.
    EXPECT_NEAR(player.ModulePositionSeconds(), 2.0, 0.061);
    // It plays on from there.
    Capture(player, 44100);
    // A captured second of 44100 frames moves the module on by one second.
    EXPECT_NEAR(player.ModulePositionSeconds(), 3.0, 0.061);
    player.Play();  // Play starts from the beginning again
    EXPECT_EQ(player.ModulePositionSeconds(), 0.0);
}

// Each case must fail to load and leave both handles zero, positions at 0, captures silent and
// Stop harmless; the cut WAV keeps only 20 bytes, less than its 44-byte header.
TEST_F(MusicPlayerTest, UnreadableMusicLeavesEverythingSilentAndHarmless)
{
    std::string text(4000, 'x');
    std::vector<unsigned char> wavHeaderOnly = MakeWav(44100, 2, 16, 0);
    struct Bad {
        const void* data;
        uint32_t size;
        MusicMode mode;
    } cases[] = {
        {nullptr, 0, kMusicStream},
        {nullptr, 0, kMusicModule},
        {text.data(), 0, kMusicStream},
        {text.data(), static_cast<uint32_t>(text.size()), kMusicStream},
        {text.data(), static_cast<uint32_t>(text.size()), kMusicModule},
        {wavHeaderOnly.data(), 20, kMusicStream},  // cut short
    };
    for (const Bad& b : cases) {
        EXPECT_EQ(player.Load(b.data, b.mode, b.size), 0u);
        EXPECT_EQ(player.moduleHandle, 0u);
        EXPECT_EQ(player.streamHandle, 0u);
        player.Play();
        player.SetPosition(1000);
        EXPECT_EQ(player.positionBytes, 0u);
        std::vector<int16_t> got = Capture(player, 2000);
        EXPECT_EQ(Rms(got, 0, 2000), 0.0);
        player.Stop();
    }
}

// Rates from 1000 to 768000 Hz inclusive load; the rates just outside and an enormous one are
// refused and reported by RefusedSampleRate.
TEST_F(MusicPlayerTest, SampleRatesOutsideTheRangeAreRefused)
{
    // A header claiming a rate of a billion made the resampler build a
    // filter table of gigabytes; such streams stay silent instead.
    struct Rate {
        int rate;
        bool plays;
    } rates[] = {
        {1, false},    {999, false},   {1000, true},    {8000, true},
        {96000, true}, {768000, true}, {768001, false}, {1442849314, false},
    };
    for (const Rate& r : rates) {
        SCOPED_TRACE(r.rate);
        // The signal's content does not matter here; only whether the header's rate is accepted.
        std::vector<unsigned char> wav = MakeWav(r.rate, 1, 16, 400, Sine(50.0, 1000));
        const uint32_t handle = player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size()));
        if (r.plays) {
            EXPECT_NE(handle, 0u);
            EXPECT_EQ(player.RefusedSampleRate(), 0);
            EXPECT_EQ(player.sampleRate, static_cast<uint32_t>(r.rate));
            continue;
        }
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(player.streamHandle, 0u);
        EXPECT_EQ(player.RefusedSampleRate(), r.rate);
        player.Play();
        EXPECT_EQ(Rms(Capture(player, 500), 0, 500), 0.0);
    }
    // The next load starts with a clean record.
    std::vector<unsigned char> good = MakeWav(44100, 2, 16, 100);
    ASSERT_NE(player.Load(good.data(), kMusicStream, static_cast<uint32_t>(good.size())), 0u);
    EXPECT_EQ(player.RefusedSampleRate(), 0);
}

TEST_F(MusicPlayerTest, SecondLoadReplacesTheFirst)
{
    std::vector<unsigned char> mod = MakeMod(16);
    std::vector<unsigned char> wav = MakeWav(44100, 2, 16, 44100);
    ASSERT_NE(player.Load(mod.data(), kMusicModule, static_cast<uint32_t>(mod.size())), 0u);
    player.Play();
    uint32_t handle = player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size()));
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(player.moduleHandle, 0u);
    EXPECT_EQ(player.streamHandle, handle);
    // Not playing until Play: the new stream is loaded but silent.
    std::vector<int16_t> before = Capture(player, 100);
    EXPECT_EQ(Rms(before, 0, 100), 0.0);
    // Play starts the replacement stream from its first frame, marker 0.
    player.Play();
    std::vector<int16_t> got = Capture(player, 100);
    EXPECT_EQ(got[0], MarkerSample(0, 0));

    // A failed load after a good one leaves nothing held.
    std::string text(100, 'y');
    // A failed load also releases the stream that was held before it.
    EXPECT_EQ(player.Load(text.data(), kMusicStream, 100), 0u);
    EXPECT_EQ(player.streamHandle, 0u);
    player.Play();
    EXPECT_EQ(Rms(Capture(player, 100), 0, 100), 0.0);
}

TEST_F(MusicPlayerTest, StopFadesOutWithoutAClick)
{
    // A constant 0.5 level is 16384 as a 16-bit sample, which makes any step in the fade easy to
    // see.
    std::vector<unsigned char> wav = MakeWav(44100, 1, 16, 44100, [](uint64_t, int) { return 0.5; });
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    player.Play();
    std::string path = TempPath("stop.wav");
    ASSERT_TRUE(player.BeginCapture(path.c_str()));
    player.CaptureUntil(100);
    player.Stop();
    player.CaptureUntil(2000);
    ASSERT_TRUE(player.EndCapture());
    WavFile w = ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.samples[2 * 99], 16384);
    // No step between neighbouring frames may exceed 163, so the fade takes at least 100 frames;
    // frame 200 must still be sounding and everything from frame 541, 10 ms after Stop, must be
    // silent.
    int biggestStep = 0;
    for (uint64_t i = 100; i < 2000; ++i)
        biggestStep = std::max(biggestStep, std::abs(w.samples[2 * i] - w.samples[2 * (i - 1)]));
    EXPECT_LE(biggestStep, 16384 / 100);  // a ramp over about 10 ms, no jump
    EXPECT_GT(w.samples[2 * 200], 0);
    EXPECT_EQ(Rms(w.samples, 100 + 441, 2000), 0.0);
}

TEST_F(MusicPlayerTest, CaptureLengthFollowsTheCapturedFrames)
{
    std::vector<unsigned char> wav = MakeWav(44100, 2, 16, 44100 * 3);
    ASSERT_NE(player.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    player.Play();
    // Starting at 1000 ms on a 3 s stream puts the first captured frame at source frame 44100 and
    // leaves 88200 frames of music.
    player.SetPosition(1000);
    std::string path = TempPath("frames.wav");
    ASSERT_TRUE(player.BeginCapture(path.c_str()));
    // 30 frames per second for 5 s: the last frame is at 5000 ms, the music ran out at 2 s.
    uint64_t expected = 0;
    // Each video frame n at 30 per second asks for round(n × 1000 / 30 × 44.1) frames; frame 150
    // is 5000 ms, 220500 frames.
    for (int n = 1; n <= 150; ++n) {
        double ms = n * 1000.0 / 30.0;
        expected = static_cast<uint64_t>(std::llround(ms * 44.1));
        player.CaptureUntil(expected);
        ASSERT_EQ(player.CapturedFrames(), expected);
    }
    player.CaptureUntil(expected - 10);  // never shrinks
    ASSERT_TRUE(player.EndCapture());
    WavFile w = ReadWav(path);
    std::remove(path.c_str());
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.channels, 2u);
    EXPECT_EQ(w.bits, 16u);
    EXPECT_EQ(expected, 220500u);
    // The header must describe the frames written: data is 4 bytes a frame, the RIFF size adds 36,
    // and the file adds the 44-byte header.
    EXPECT_EQ(w.dataBytes, 220500u * 4);
    EXPECT_EQ(w.riffBytes, 36u + 220500u * 4);
    EXPECT_EQ(w.fileBytes, 44u + 220500u * 4);
    EXPECT_EQ(w.samples[0], MarkerSample(44100, 0));
    EXPECT_EQ(w.samples[2 * 88199 + 1], MarkerSample(132299, 1));
    // From frame 88200 the music has run out, so the rest of the capture is silence.
    EXPECT_EQ(Rms(w.samples, 88200, 220500), 0.0);
    // 220500 frames at 44100 Hz are 5.0 s.
    EXPECT_NEAR(player.PlayedSeconds(), 5.0, 1e-9);
}

// Counts its frames: sample value = frame index, 3000 frames long.
class CountingSource : public MusicSource {
public:
    // Writes the frame index to both channels until frame 3000 and returns how many frames it
    // wrote, so a short count marks the end.
    int Render(int16_t* stereo, int frames) override
    {
        int n = 0;
        for (; n < frames && at < 3000; ++n, ++at)
            stereo[2 * n] = stereo[2 * n + 1] = static_cast<int16_t>(at);
        return n;
    }
    // Accepts any frame, so the mixer's own checks decide what happens past the end.
    bool Seek(uint64_t frame) override
    {
        at = static_cast<int>(frame);
        return true;
    }
    int at = 0;
};

TEST(MusicMixer, SkipMovesThePlayingMusicOnWithoutOutput)
{
    CountingSource source;
    MusicMixer mixer;
    mixer.SetSource(&source);
    int16_t out[20];
    // Before Start, Skip must not move the source.
    mixer.Skip(500);  // not playing yet: nothing moves
    EXPECT_EQ(source.at, 0);
    mixer.Start();
    mixer.Skip(2500);
    mixer.Render(out, 10);
    // After skipping 2500 frames, the first rendered frame is 2500 and the last of 10 frames, its
    // right channel at out[19], is 2509.
    EXPECT_EQ(out[0], 2500);
    EXPECT_EQ(out[19], 2509);
    // Skipping 5000 more goes past the source's 3000 frames, so the mixer reports the end and
    // renders zeros.
    mixer.Skip(5000);  // past the end: silence
    EXPECT_TRUE(mixer.Ended());
    mixer.Render(out, 10);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);
}

TEST(MusicClock, SkipsOnlyWhenClearlyBehindAndAtMostASecondAtATime)
{
    // The cases fit behind = elapsed × rate − (delivered − queued): 44100 − (40000 − 512) is 4612.
    // A shortfall of 2205 frames (50 ms) is not skipped, being ahead is never corrected, and
    // 440512 frames behind are capped at 44100.
    struct Case {
        double elapsed;
        uint64_t delivered;
        int queued;
        uint64_t skip;
    } cases[] = {
        {1.0, 44100 + 512, 512, 0},         // on time
        {1.0, 44100 + 5000, 512, 0},        // ahead: never held back
        {1.0, 44100 + 512 - 2205, 512, 0},  // 50 ms behind: ordinary jitter
        {1.0, 40000, 512, 4612},            // an underrun of about 105 ms
        {0.5, 0, 0, 22050},                 // a device that started late
        {10.0, 1000, 512, 44100},           // far behind: one second per callback
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramesBehindClock(c.elapsed, c.delivered, c.queued, 44100), c.skip)
            << c.elapsed << " s, " << c.delivered << " frames";
    }
}

TEST_F(MusicPlayerTest, CaptureRefusesAPathItCannotWrite)
{
    // A missing folder fails at BeginCapture and keeps the reason as errno ENOENT; later capture
    // calls return false instead of writing.
    EXPECT_FALSE(player.BeginCapture("/nonexistent-folder/audio.wav"));
    EXPECT_EQ(player.CaptureError(), ENOENT);
    EXPECT_FALSE(player.CaptureUntil(100));  // harmless
    EXPECT_FALSE(player.EndCapture());
}

// /dev/full takes the file and refuses every byte, as a full disk does.
TEST_F(MusicPlayerTest, CaptureOntoAFullDiskSaysSoAtTheFirstWrite)
{
    // Opening /dev/full succeeds, so BeginCapture reports no error; the failure appears once
    // buffered data reaches the file, which a second of 16-bit stereo (176400 bytes) is enough to
    // cause.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    ASSERT_TRUE(player.BeginCapture("/dev/full"));
    EXPECT_EQ(player.CaptureError(), 0);
    // Through the stream's buffer to the file within a second of sound.
    EXPECT_FALSE(player.CaptureUntil(44100));
    EXPECT_EQ(player.CaptureError(), ENOSPC);
    EXPECT_FALSE(player.CaptureUntil(88200)) << "nothing more is written after a failure";
    EXPECT_FALSE(player.EndCapture());
    EXPECT_EQ(player.CaptureError(), ENOSPC) << "the first failure's reason stays";
}

TEST(MusicPlayerDevice, PlaysThroughTheDummyDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Runs a real device thread through the dummy driver, not offline, at a source rate of 48000
    // Hz.
    std::vector<unsigned char> wav = MakeWav(48000, 2, 16, 48000 * 2, Sine(440, 48000));
    MusicPlayer p;
    p.InitAudio();
    ASSERT_TRUE(p.DeviceOpen());
    EXPECT_LE(p.Output().BufferFrames(), 1024);
    ASSERT_NE(p.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    p.Play();
    p.SetPosition(500);
    // The device's own thread consumes the music.
    double played = 0.0;
    // Waits up to 200 × 5 ms, one second, for the device thread to play 0.1 s.
    for (int i = 0; i < 200 && played < 0.1; ++i) {
        SDL_Delay(5);
        played = p.PlayedSeconds();
    }
    EXPECT_GE(played, 0.1);
    // A player with an open device refuses to capture.
    EXPECT_FALSE(p.BeginCapture(TempPath("never.wav").c_str()));
    p.Stop();
    p.Stop();
}

TEST(MusicPlayerDevice, NoSoundDeviceMeansSilenceNotFailure)
{
    // Without a working driver the player still loads and seeks: 100 ms at 176400 bytes per second
    // is byte 17640.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<unsigned char> wav = MakeWav(44100, 2, 16, 44100);
    MusicPlayer p;
    p.InitAudio();
    EXPECT_FALSE(p.DeviceOpen());
    ASSERT_NE(p.Load(wav.data(), kMusicStream, static_cast<uint32_t>(wav.size())), 0u);
    p.Play();
    p.SetPosition(100);
    EXPECT_EQ(p.positionBytes, 17640u);
    p.Stop();
    // The environment variable is process-wide, so the dummy driver is restored for the tests that
    // follow.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
