#ifndef QUORVEX_PLATFORM_RESAMPLER_H
#define QUORVEX_PLATFORM_RESAMPLER_H

#include <cstdint>
#include <vector>

// Windowed-sinc sample-rate converter for stereo float frames, with a
// continuous phase: the output's time base follows the input's exactly,
// however the input is cut into pieces. (SDL 2.26's audio stream restarts
// its phase on every piece and so drifts and jitters unless the pieces are
// exact multiples of the rate ratio.)
class Resampler {
public:
    Resampler(int sourceRate, int outputRate);

    // Forgets all input; the next frame pushed is at time 0.
    void Reset();
    void Push(const float* stereo, int frames);
    // No more input: the tail is rendered against silence.
    void End();

    // Renders up to `frames` output frames from what was pushed; 0 when more
    // input is needed (or, after End, when everything has come out).
    int Pull(int16_t* stereo, int frames);

    bool Finished() const;
    int SourceRate() const { return sourceRate; }

private:
    float Kernel(double distance) const;

    int sourceRate;
    int outputRate;
    double halfWidth;          // kernel reach in source frames
    std::vector<float> table;  // kernel, kTableSteps entries per source frame of distance

    std::vector<float> history;  // stereo frames from historyStart on
    int64_t historyStart;
    int64_t pushed;  // source frames pushed since Reset
    bool ended;

    uint64_t produced;  // output frames since Reset
    int64_t position;   // source frame of the next output frame...
    uint64_t phase;     // ...plus phase / outputRate
};

#endif
