/*
 * Converts stereo float frames between two rates with a Blackman-windowed sinc read from a
 * precomputed table. Push appends input to a history buffer, and Pull makes each output frame as a
 * weighted sum of history frames around an exact position, an integer source frame plus
 * phase/outputRate, so timing never drifts however the input is split. End lets Pull render the
 * tail against silence, and Reset restarts at time zero.
 */
#include "platform/resampler.h"

#include <cmath>

#include "platform/pcm16.h"

namespace {

const int kTableSteps = 512;
const double kZeroCrossings = 16.0;  // of the sinc on each side
const double kPassband = 0.95;       // of the lower Nyquist frequency
const double kPi = 3.14159265358979323846;

}  // namespace

Resampler::Resampler(int source, int output)
    : sourceRate(source > 0 ? source : 1),
      outputRate(output > 0 ? output : 1),
      halfWidth(0.0),
      historyStart(0),
      pushed(0),
      ended(false),
      produced(0),
      position(0),
      phase(0)
{
    // Cut-off at the lower of the two Nyquist frequencies, a little inside it.
    double cutoff = kPassband * (outputRate < sourceRate ? double(outputRate) / sourceRate : 1.0);
    // A lower cutoff widens the kernel: 16 zero crossings at cutoff 0.95 reach about 16.8 source
    // frames on each side.
    halfWidth = kZeroCrossings / cutoff;
    // Two spare entries let Kernel read table[i + 1] at the last point it interpolates.
    int entries = static_cast<int>(std::ceil(halfWidth * kTableSteps)) + 2;
    table.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        double d = double(i) / kTableSteps;
        double x = d / halfWidth;
        if (x >= 1.0) {
            table[i] = 0.0f;
            continue;
        }
        double sinc = d == 0.0 ? 1.0 : std::sin(kPi * cutoff * d) / (kPi * cutoff * d);
        double blackman = 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2.0 * kPi * x);
        table[i] = static_cast<float>(cutoff * sinc * blackman);
    }
}

void Resampler::Reset()
{
    history.clear();
    historyStart = 0;
    pushed = 0;
    ended = false;
    produced = 0;
    position = 0;
    phase = 0;
}

void Resampler::Push(const float* stereo, int frames)
{
    if (frames <= 0 || ended) return;
    // Drop what the kernel can no longer reach.
    int64_t keepFrom = position - static_cast<int64_t>(halfWidth) - 2;
    // History is trimmed only once more than 8192 frames lie out of the kernel's reach, so erasing
    // stays rare.
    if (keepFrom - historyStart > 8192) {
        int64_t drop = keepFrom - historyStart;
        history.erase(history.begin(), history.begin() + drop * 2);
        historyStart += drop;
    }
    history.insert(history.end(), stereo, stereo + 2 * frames);
    pushed += frames;
}

void Resampler::End() { ended = true; }

bool Resampler::Finished() const
{
    // Output due for N input frames is N*outputRate/sourceRate, floored; e.g. 1000 frames from
    // 22050 to 44100 Hz give 2000.
    return ended && produced >= static_cast<uint64_t>(pushed) * outputRate / sourceRate;
}

float Resampler::Kernel(double distance) const
{
    double at = std::fabs(distance) * kTableSteps;
    size_t i = static_cast<size_t>(at);
    // Past the table the weight is zero, which covers every distance beyond halfWidth.
    if (i + 1 >= table.size()) return 0.0f;
    float f = static_cast<float>(at - double(i));
    return table[i] + (table[i + 1] - table[i]) * f;
}

int Resampler::Pull(int16_t* stereo, int frames)
{
    const int64_t reach = static_cast<int64_t>(std::ceil(halfWidth));
    const uint64_t due = static_cast<uint64_t>(pushed) * outputRate / sourceRate;
    int done = 0;
    while (done < frames) {
        if (ended) {
            if (produced >= due) break;
        } else if (position + reach >= pushed) {
            break;  // the kernel needs input not pushed yet
        }
        double t = double(position) + double(phase) / outputRate;
        int64_t first = position - reach;
        int64_t last = position + reach + 1;
        // Frames outside those held and pushed are left out of the sum, which is the same as
        // silence.
        if (first < historyStart) first = historyStart;
        if (last > pushed - 1) last = pushed - 1;
        double left = 0.0;
        double right = 0.0;
        for (int64_t k = first; k <= last; ++k) {
            double w = Kernel(t - double(k));
            const float* frame = &history[static_cast<size_t>(k - historyStart) * 2];
            left += w * frame[0];
            right += w * frame[1];
        }
        stereo[2 * done] = ToSample16(left);
        stereo[2 * done + 1] = ToSample16(right);
        ++done;
        ++produced;
        // Integer phase keeps the position exact; e.g. 48000 to 44100 Hz: phase reaches 48000,
        // position steps 1 and phase keeps 3900.
        phase += static_cast<uint64_t>(sourceRate);
        position += static_cast<int64_t>(phase / outputRate);
        phase %= static_cast<uint64_t>(outputRate);
    }
    return done;
}
