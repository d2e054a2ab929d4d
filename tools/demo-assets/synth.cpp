/*
 * Synthesises the demo's instruments as 16-bit PCM samples. Each Make function renders float
 * frames at SynthRate(), the rate at which a sample played at C-4 runs. ToPcm then peak-normalises
 * the frames, and Base fills in the tuning fields that every instrument shares. Drums are computed
 * directly in time from exponential envelopes and the fixed-seed Noise, so they come out identical
 * on every run. Melodic voices use Additive, which sums harmonics of the 168-frame C-4 cycle, so
 * an attack followed by a loop of whole cycles repeats without a jump. Loop points, envelopes and
 * volumes are then set on the XmInstrument for the writer.
 */
#include "tools/demo-assets/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small fixed-seed generator: the same noise on every run and machine.
class Noise {
public:
    // The seed must be nonzero: xorshift maps a zero state to zero, so Next would then return -1
    // on every call.
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next()
    {
        // One xorshift32 step with shifts 13, 17 and 5. The three lines must stay in this order,
        // because each one uses the result of the previous one.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits (0..16777215) divided by 2^23 give 0..~2, and subtracting 1 gives [-1,
        // 1). For example, 0x800000 maps to 0.0.
        return static_cast<float>(state_ & 0xFFFFFF) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Truncates toward zero. For example, 0.42 s at about 43953 Hz gives 18460 frames.
int Frames(double seconds) { return static_cast<int>(seconds * SynthRate()); }

// Peak-normalises to `peak` of full scale and converts to 16-bit.
std::vector<int16_t> ToPcm(const std::vector<float>& in, float peak)
{
    // The largest absolute value is found first, and the gain maps it to peak × 32767. For
    // example, a max of 0.5 with a peak of 0.9 gives a gain of about 58981, and that frame becomes
    // 29490. Silent input gets a gain of 0 and produces all zeros instead of dividing by zero.
    float max = 0.0f;
    for (float v : in)
        max = std::max(max, std::fabs(v));
    float gain = max > 0.0f ? peak * 32767.0f / max : 0.0f;
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i] * gain, -32767.0f, 32767.0f)));
    return out;
}

// Sum of harmonics of the C-4 cycle. `weight(k, frame)` gives harmonic k's
// amplitude; it is sampled every 32 frames and held in between. Phases are
// fixed per harmonic so waveforms do not pile up into one spike.
std::vector<float> Additive(int frames, int harmonics, const std::function<float(int, int)>& weight)
{
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int k = 1; k <= harmonics; ++k) {
        double step = kTwoPi * k / kCyclePeriod;
        // Harmonic k advances 2πk/168 radians per frame, so it completes exactly k cycles in 168
        // frames. The weight is called once per 32-frame block, at the block's first frame: frames
        // 64..95 all use weight(k, 64). A zero weight skips the block entirely.
        for (int i = 0; i < frames; i += 32) {
            float w = weight(k, i);
            if (w == 0.0f) continue;
            int end = std::min(frames, i + 32);
            for (int j = i; j < end; ++j)
                out[static_cast<size_t>(j)] += w * static_cast<float>(std::sin(step * j));
        }
    }
    return out;
}

// Every instrument gets the same relative note and finetune, so each one plays at SynthRate() when
// triggered at C-4.
XmInstrument Base(const char* name)
{
    XmInstrument ins;
    ins.name = name;
    ins.relativeNote = kSampleRelativeNote;
    ins.finetune = kSampleFinetune;
    return ins;
}

// A saw's harmonic k with a gentle low-pass at harmonic `cutoff`.
float SawHarmonic(int k, float cutoff)
{
    // The amplitude is 1/k times a fourth-order roll-off, which equals 1/√2 at k = cutoff. For
    // example, k = 20 and cutoff = 10 give r = 2 and 1/20/√17 ≈ 0.0121.
    float r = k / cutoff;
    return 1.0f / k / std::sqrt(1.0f + r * r * r * r);
}

}  // namespace

// 8363 Hz is the XM C-4 rate for relative note 0. Each semitone multiplies it by 2^(1/12), and
// finetune counts in 1/128 of a semitone. Here the exponent is (28 + 93/128)/12 ≈ 2.394 octaves.
double SynthRate() { return 8363.0 * std::pow(2.0, (kSampleRelativeNote + kSampleFinetune / 128.0) / 12.0); }

XmInstrument MakeKick()
{
    XmInstrument ins = Base("kick");
    const int n = Frames(0.42);
    std::vector<float> s(static_cast<size_t>(n));
    double phase = 0.0;
    const double rate = SynthRate();
    for (int i = 0; i < n; ++i) {
        double t = i / rate;
        // The pitch starts at 48 + 120 + 300 = 468 Hz and falls toward 48 Hz. A 4 ms term gives
        // the click and a 35 ms term gives the body sweep. Phase is accumulated rather than
        // computed as sin(2πft), so the changing frequency never makes the phase jump.
        double freq = 48.0 + 120.0 * std::exp(-t / 0.035) + 300.0 * std::exp(-t / 0.004);
        phase += kTwoPi * freq / rate;
        // A 0.8 ms linear rise avoids a click at the start, then the level decays with a 220 ms
        // time constant.
        double amp = std::exp(-t / 0.22) * std::min(1.0, t / 0.0008);
        double v = std::sin(phase) * amp;
        // Soft clipping with tanh, divided by tanh(1.8) so that an input of ±1 still maps to ±1.
        s[static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.8 * v) / std::tanh(1.8));
    }
    ins.pcm = ToPcm(s, 0.95f);
    ins.volume = 64;
    return ins;
}

XmInstrument MakeSnare()
{
    XmInstrument ins = Base("snare");
    const int n = Frames(0.32);
    std::vector<float> s(static_cast<size_t>(n));
    Noise noise(0x5EED5A1Eu);
    const double rate = SynthRate();
    float low = 0.0f, prev = 0.0f;
    for (int i = 0; i < n; ++i) {
        double t = i / rate;
        // Two sine partials at 185 and 330 Hz, decaying over about 45 ms.
        double tone = (std::sin(kTwoPi * 185.0 * t) + 0.5 * std::sin(kTwoPi * 330.0 * t)) * std::exp(-t / 0.045);
        // Noise with its lows taken out and its very top softened.
        float x = noise.Next();
        // The first difference removes the lows, and the one-pole low-pass on the next lines, with
        // coefficient 0.55, then smooths the highest frequencies.
        float high = x - prev;
        prev = x;
        low += 0.55f * (high - low);
        double rattle = low * std::exp(-t / 0.11) * 1.6;
        double attack = std::min(1.0, t / 0.0005);
        s[static_cast<size_t>(i)] = static_cast<float>((0.55 * tone + rattle) * attack);
    }
    ins.pcm = ToPcm(s, 0.9f);
    ins.volume = 48;
    return ins;
}

static std::vector<float> Metal(int n, double decay)
{
    // Six detuned square waves and noise, high-passed: a cymbal-like hiss.
    static const double kFreqs[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<float> s(static_cast<size_t>(n));
    Noise noise(0xC0FFEE11u);
    const double rate = SynthRate();
    float prevIn = 0.0f, hp1 = 0.0f, prev1 = 0.0f, hp2 = 0.0f;
    for (int i = 0; i < n; ++i) {
        double t = i / rate;
        double sq = 0.0;
        for (double f : kFreqs)
            sq += std::sin(kTwoPi * f * 3.3 * t) > 0.0 ? 1.0 : -1.0;
        float x = static_cast<float>(sq / 6.0 * 0.6) + noise.Next() * 0.6f;
        // Two one-pole high-passes around 6 kHz.
        hp1 = 0.35f * (hp1 + x - prevIn);
        prevIn = x;
        hp2 = 0.35f * (hp2 + hp1 - prev1);
        prev1 = hp1;
        // A 0.3 ms rise, then exponential decay with the caller's time constant.
        double env = std::exp(-t / decay) * std::min(1.0, t / 0.0003);
        s[static_cast<size_t>(i)] = static_cast<float>(hp2 * env);
    }
    return s;
}

XmInstrument MakeClosedHat()
{
    XmInstrument ins = Base("closed hat");
    // The closed and open hats differ only in length (0.09 s against 0.45 s) and decay (22 ms
    // against 150 ms). Both use the same noise seed.
    ins.pcm = ToPcm(Metal(Frames(0.09), 0.022), 0.9f);
    ins.volume = 40;
    return ins;
}

XmInstrument MakeOpenHat()
{
    XmInstrument ins = Base("open hat");
    ins.pcm = ToPcm(Metal(Frames(0.45), 0.15), 0.9f);
    ins.volume = 32;
    return ins;
}

XmInstrument MakeBass()
{
    XmInstrument ins = Base("bass");
    // A filter sweep over the first 40 cycles, then a dark steady loop.
    const int attack = kCyclePeriod * 40, loop = kCyclePeriod * 4;
    auto s = Additive(attack + loop, 80, [&](int k, int i) {
        // Clamping to the attack length freezes the weights during the loop, so the looped cycles
        // are identical. The cutoff then falls from 47 harmonics toward 7.
        float t = std::min(i, attack) / static_cast<float>(SynthRate());
        float cutoff = 7.0f + 40.0f * std::exp(-t / 0.03f);
        // A saw with a boosted fundamental for weight.
        return SawHarmonic(k, cutoff) * (k == 1 ? 1.6f : 1.0f);
    });
    ins.pcm = ToPcm(s, 0.9f);
    ins.loopStart = attack;
    ins.loopLength = loop;
    ins.volume = 52;
    // Points are (tick, volume) pairs. With sustain point 2, which is (30, 30), the volume holds
    // while the note is held, then drops to 0 and fades out.
    ins.volumeEnvelope = {{0, 64}, {6, 44}, {30, 30}, {34, 0}};
    ins.sustainPoint = 2;
    ins.fadeout = 0x800;
    return ins;
}

XmInstrument MakeLead()
{
    XmInstrument ins = Base("lead");
    // 24 × 168 = 4032 attack frames (126 blocks of 32) and an 8-cycle loop of 1344 frames. The
    // cutoff falls from 14 toward 6 harmonics.
    const int attack = kCyclePeriod * 24, loop = kCyclePeriod * 8;
    auto s = Additive(attack + loop, 16, [&](int k, int i) {
        float t = std::min(i, attack) / static_cast<float>(SynthRate());
        float cutoff = 6.0f + 8.0f * std::exp(-t / 0.04f);
        // Between a saw and a square: odd harmonics a little stronger.
        return SawHarmonic(k, cutoff) * (k % 2 ? 1.0f : 0.55f);
    });
    ins.pcm = ToPcm(s, 0.9f);
    ins.loopStart = attack;
    ins.loopLength = loop;
    ins.volume = 40;
    // The volume starts at 0 and rises over 2 ticks, then sustains at point 3, (40, 40).
    ins.volumeEnvelope = {{0, 0}, {2, 64}, {12, 46}, {40, 40}};
    ins.sustainPoint = 3;
    ins.fadeout = 0x300;
    ins.vibratoType = 0;
    ins.vibratoSweep = 48;
    ins.vibratoDepth = 4;
    ins.vibratoRate = 10;
    return ins;
}

XmInstrument MakePad()
{
    XmInstrument ins = Base("pad");
    // Three saws 1 % apart that each fit a whole number of cycles into the
    // loop, so the slow beating between them loops seamlessly.
    const int cycles = 100, n = kCyclePeriod * cycles;
    std::vector<float> s(static_cast<size_t>(n), 0.0f);
    // Over n = 16800 frames the three voices complete 99, 100 and 101 cycles. Every harmonic
    // therefore ends the loop exactly in phase, and the 100-cycle voice is at C-4 pitch.
    const int detune[] = {cycles - 1, cycles, cycles + 1};
    const double phases[] = {0.0, 2.1, 4.4};
    for (int v = 0; v < 3; ++v)
        for (int k = 1; k <= 36; ++k) {
            float w = SawHarmonic(k, 9.0f);
            double step = kTwoPi * k * detune[v] / n;
            // The phase offset is scaled by k, so each voice's harmonics start misaligned with the
            // other voices and the sum has no peak at frame 0.
            double phase = phases[v] * k;
            for (int i = 0; i < n; ++i)
                s[static_cast<size_t>(i)] += w * static_cast<float>(std::sin(step * i + phase));
        }
    ins.pcm = ToPcm(s, 0.9f);
    ins.loopStart = 0;
    ins.loopLength = n;
    ins.volume = 28;
    // A slow rise over 24 ticks, then a hold at point 2, which is (60, 50).
    ins.volumeEnvelope = {{0, 0}, {24, 64}, {60, 50}};
    ins.sustainPoint = 2;
    ins.fadeout = 0x180;
    return ins;
}

XmInstrument MakePluck()
{
    XmInstrument ins = Base("pluck");
    const int attack = kCyclePeriod * 16, loop = kCyclePeriod * 4;
    auto s = Additive(attack + loop, 20, [&](int k, int i) {
        float t = std::min(i, attack) / static_cast<float>(SynthRate());
        float cutoff = 3.0f + 14.0f * std::exp(-t / 0.02f);
        // Even harmonics are cut to 0.3 for a hollow tone, and the cutoff drops quickly from 17 to
        // 3.
        return SawHarmonic(k, cutoff) * (k % 2 ? 1.0f : 0.3f);
    });
    ins.pcm = ToPcm(s, 0.9f);
    ins.loopStart = attack;
    ins.loopLength = loop;
    ins.volume = 30;
    ins.volumeEnvelope = {{0, 64}, {3, 40}, {12, 14}, {30, 0}};
    ins.fadeout = 0x1000;
    ins.panning = 128;
    return ins;
}
