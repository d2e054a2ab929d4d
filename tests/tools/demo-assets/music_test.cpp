// The generated music: the module, its Ogg Vorbis rendering and the timing
// file the script is choreographed with.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/demo-assets/generated_assets.h"

namespace {

// Owns a libopenmpt module parsed from a byte vector; mod stays null when parsing fails, and the
// destructor only destroys a module it holds.
struct Module {
    openmpt_module* mod = nullptr;
    explicit Module(const std::vector<uint8_t>& bytes)
    {
        mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
    }
    ~Module()
    {
        if (mod) openmpt_module_destroy(mod);
    }
};

// The module played once, as the player plays it.
const std::vector<float>& RenderedMusic()
{
    // Rendered once per process at 44100 Hz stereo in 4096-frame blocks; repeat count 0 makes the
    // read return 0 at the song's end. Each call's n frames add 2n floats, and an unloadable
    // module gives an empty vector.
    static const std::vector<float> audio = [] {
        std::vector<float> out;
        Module m(AssetBytes("music.xm"));
        if (!m.mod) return out;
        openmpt_module_set_repeat_count(m.mod, 0);
        std::vector<float> buf(2 * 4096);
        size_t n;
        while ((n = openmpt_module_read_interleaved_float_stereo(m.mod, 44100, 4096, buf.data())) > 0)
            out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
        return out;
    }();
    return audio;
}

double Rms(const std::vector<float>& stereo, double fromSeconds, double toSeconds)
{
    // Seconds become interleaved float indices: 1.0 to 2.0 s is 88200 to 176400. The end is
    // clamped to the audio, and an empty or inverted range gives 0.
    size_t a = static_cast<size_t>(fromSeconds * 44100) * 2, b = static_cast<size_t>(toSeconds * 44100) * 2;
    b = std::min(b, stereo.size());
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return b > a ? std::sqrt(sum / (b - a)) : 0.0;
}

struct Timing {
    double bpm = 0, beat = 0, bar = 0, duration = 0;
    std::vector<std::pair<std::string, double>> sections;  // name, start ms
};

// Skips blank and # lines; the first word picks the field and unknown keys are ignored. A
// section's name lies between the first two double quotes, and its start follows the closing
// quote, staying -1 when no number is there.
Timing ParseTiming()
{
    const std::vector<uint8_t>& bytes = AssetBytes("timing.txt");
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    Timing t;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "bpm") words >> t.bpm;
        if (key == "beat") words >> t.beat;
        if (key == "bar") words >> t.bar;
        if (key == "duration") words >> t.duration;
        if (key == "section") {
            size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
            std::istringstream rest(line.substr(q2 + 1));
            double start = -1;
            rest >> start;
            t.sections.emplace_back(line.substr(q1 + 1, q2 - q1 - 1), start);
        }
    }
    return t;
}

TEST(GeneratedMusic, ModuleLoadsAndLastsBetweenTwoAndThreeMinutes)
{
    const std::vector<uint8_t>& xm = AssetBytes("music.xm");
    ASSERT_GT(xm.size(), 60u);
    EXPECT_EQ(0, std::memcmp(xm.data(), "Extended Module: ", 17));
    Module m(xm);
    ASSERT_NE(nullptr, m.mod);
    double duration = openmpt_module_get_duration_seconds(m.mod);
    EXPECT_GE(duration, 120.0);
    EXPECT_LE(duration, 180.0);
    EXPECT_GE(openmpt_module_get_num_instruments(m.mod), 5) << "kick, snare, hat, bass, lead at least";
    // Played once it stops: the rendering is as long as the song, not longer.
    const size_t frames = RenderedMusic().size() / 2;  // stereo
    // Within half a second of the module's own duration, so playback stops after one pass.
    EXPECT_NEAR(duration, frames / 44100.0, 0.5);
}

TEST(GeneratedMusic, EverySectionIsAudibleAndNothingClips)
{
    const std::vector<float>& audio = RenderedMusic();
    ASSERT_FALSE(audio.empty());
    Timing t = ParseTiming();
    ASSERT_GE(t.sections.size(), 4u);
    for (size_t i = 0; i < t.sections.size(); ++i) {
        // Checks the first half of each section; the last section ends at the file's duration.
        double from = t.sections[i].second / 1000.0;
        double to = i + 1 < t.sections.size() ? t.sections[i + 1].second / 1000.0 : t.duration / 1000.0;
        EXPECT_GT(Rms(audio, from, (from + to) / 2), 0.02) << t.sections[i].first;
    }
    float peak = 0;
    for (float v : audio)
        peak = std::max(peak, std::fabs(v));
    // Float samples run from -1 to 1; a peak below 0.99 keeps every sample short of full scale.
    EXPECT_LT(peak, 0.99f);
    EXPECT_GT(Rms(audio, 0, t.duration / 1000.0), 0.05);
}

// Energy of the low end in 10 ms steps: kicks show as regular peaks.
std::vector<double> LowEnvelope(const std::vector<float>& audio, double from, double to)
{
    std::vector<double> env;
    double low = 0, sum = 0;
    int count = 0;
    // Left and right are averaged to mono and smoothed by a one-pole low-pass, and its squared
    // output is summed over 441 samples, 10 ms at 44100 Hz; a trailing partial window is dropped.
    // The filter starts at 0 at `from`, and `to` must lie within the audio.
    for (size_t i = static_cast<size_t>(from * 44100); i < static_cast<size_t>(to * 44100); ++i) {
        double mono = 0.5 * (audio[2 * i] + audio[2 * i + 1]);
        low += 0.02 * (mono - low);  // about 140 Hz
        sum += low * low;
        if (++count == 441) {
            env.push_back(sum);
            sum = 0;
            count = 0;
        }
    }
    return env;
}

double Correlation(const std::vector<double>& env, size_t lag)
{
    double mean = 0;
    for (double v : env)
        mean += v;
    mean /= env.size();
    // num sums only the n - lag overlapping pairs while den uses all n: 768 steps at lag 48 give
    // 720 pairs, so even a perfectly periodic envelope scores a little under 1.
    double num = 0, den = 0;
    for (size_t i = 0; i + lag < env.size(); ++i)
        num += (env[i] - mean) * (env[i + lag] - mean);
    for (double v : env)
        den += (v - mean) * (v - mean);
    return num / den;
}

TEST(GeneratedMusic, ThemeHasAClearBeatAtTheTimingFilesTempo)
{
    Timing t = ParseTiming();
    ASSERT_EQ(125, t.bpm);
    ASSERT_NEAR(60000.0 / t.bpm, t.beat, 0.5);
    ASSERT_NEAR(4 * t.beat, t.bar, 0.5);
    double start = -1;
    for (auto& s : t.sections)
        if (s.first == "theme A") start = s.second / 1000.0;
    ASSERT_GE(start, 0);
    // At 125 bpm a beat is 480 ms, so 7.68 s is 16 beats, four bars of theme A.
    std::vector<double> env = LowEnvelope(RenderedMusic(), start, start + 7.68);
    // In 10 ms steps the beat lag is 48; the rivals are 36 (three quarters of a beat) and 30 (24 +
    // 6). The print appends a literal 0 to each step count, so 48 shows as 480 ms.
    size_t beat = static_cast<size_t>(std::lround(t.beat / 10));
    double onBeat = Correlation(env, beat);
    std::printf("beat correlation: %.2f at %zu0 ms, %.2f at %zu0 ms, %.2f at %zu0 ms\n", onBeat, beat,
                Correlation(env, beat * 3 / 4), beat * 3 / 4, Correlation(env, beat / 2 + beat / 8),
                beat / 2 + beat / 8);
    EXPECT_GT(onBeat, 0.4);
    EXPECT_GT(onBeat, Correlation(env, beat * 3 / 4) + 0.2);
    EXPECT_GT(onBeat, Correlation(env, beat / 2 + beat / 8) + 0.2);
}

TEST(GeneratedMusic, TimingFileMatchesTheModule)
{
    Timing t = ParseTiming();
    Module m(AssetBytes("music.xm"));
    ASSERT_NE(nullptr, m.mod);
    EXPECT_NEAR(openmpt_module_get_duration_seconds(m.mod) * 1000.0, t.duration, 1.0);
    // One order entry per section; moving to each order's row 0 returns its start time in seconds,
    // which must match the file's milliseconds within 1 ms.
    ASSERT_EQ(static_cast<size_t>(openmpt_module_get_num_orders(m.mod)), t.sections.size());
    for (size_t i = 0; i < t.sections.size(); ++i) {
        double seconds = openmpt_module_set_position_order_row(m.mod, static_cast<int32_t>(i), 0);
        EXPECT_NEAR(seconds * 1000.0, t.sections[i].second, 1.0) << t.sections[i].first;
    }
}

// Read position over a byte vector for libsndfile's virtual I/O callbacks below.
struct MemoryRead {
    const std::vector<uint8_t>* bytes;
    sf_count_t pos = 0;
};

sf_count_t VLength(void* u) { return static_cast<sf_count_t>(static_cast<MemoryRead*>(u)->bytes->size()); }
sf_count_t VSeek(sf_count_t off, int whence, void* u)
{
    auto* m = static_cast<MemoryRead*>(u);
    // SEEK_SET counts from 0, SEEK_CUR from pos and anything else from the end; the result may lie
    // past the end, where VRead then returns 0.
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : VLength(u);
    m->pos = base + off;
    return m->pos;
}
sf_count_t VRead(void* p, sf_count_t n, void* u)
{
    auto* m = static_cast<MemoryRead*>(u);
    // Reads stop at the end of the vector; a position at or past the end returns 0 bytes.
    sf_count_t left = VLength(u) - m->pos;
    if (n > left) n = left;
    if (n <= 0) return 0;
    std::memcpy(p, m->bytes->data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t VWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VTell(void* u) { return static_cast<MemoryRead*>(u)->pos; }

TEST(GeneratedMusic, OggStreamIsTheSameMusicAt44100HzStereo)
{
    MemoryRead file{&AssetBytes("music.ogg")};
    ASSERT_FALSE(file.bytes->empty());
    SF_VIRTUAL_IO io{VLength, VSeek, VRead, VWrite, VTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    ASSERT_NE(nullptr, sf) << sf_strerror(nullptr);
    EXPECT_EQ(44100, info.samplerate);
    EXPECT_EQ(2, info.channels);
    EXPECT_EQ(SF_FORMAT_OGG, info.format & SF_FORMAT_TYPEMASK);
    EXPECT_EQ(SF_FORMAT_VORBIS, info.format & SF_FORMAT_SUBMASK);
    Module m(AssetBytes("music.xm"));
    ASSERT_NE(nullptr, m.mod);
    EXPECT_NEAR(openmpt_module_get_duration_seconds(m.mod), info.frames / 44100.0, 0.5);
    std::vector<float> decoded(static_cast<size_t>(info.frames) * 2);
    EXPECT_EQ(info.frames, sf_readf_float(sf, decoded.data(), info.frames));
    sf_close(sf);
    // Same loudness as the module, section by section.
    const std::vector<float>& module = RenderedMusic();
    // Windows of 7.68 s, four bars at 125 bpm, are taken while 8 s still fit, so each window lies
    // wholly inside the decoded audio.
    for (double t = 0; t + 8 < info.frames / 44100.0; t += 7.68) {
        double a = Rms(module, t, t + 7.68), b = Rms(decoded, t, t + 7.68);
        // Allows 10 percent of the module's level, plus 0.002 so near-silent windows are not held
        // to a vanishing margin.
        EXPECT_NEAR(b, a, 0.1 * a + 0.002) << "at " << t << " s";
    }
}

}  // namespace
