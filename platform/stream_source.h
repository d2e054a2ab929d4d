#ifndef QUORVEX_PLATFORM_STREAM_SOURCE_H
#define QUORVEX_PLATFORM_STREAM_SOURCE_H

#include <cstdint>
#include <memory>
#include <vector>

#include <sndfile.h>

#include "platform/music_source.h"

class Resampler;

// A sampled stream (any format libsndfile reads) decoded from the caller's
// memory block, which must outlive the source. Other rates are resampled to
// 44100 Hz (windowed sinc); other channel counts become stereo.
class StreamSource : public MusicSource {
public:
    // Sample rates a stream may have: outside them a header is damaged or
    // hostile (resampling from a rate of a billion builds a filter table of
    // gigabytes).
    static const int kMinSampleRate = 1000;
    static const int kMaxSampleRate = 768000;

    // Null when libsndfile does not read the bytes, or when their sample rate
    // is outside the range above (then *refusedRate receives it, if given).
    static StreamSource* Create(const void* data, uint32_t size, int* refusedRate = nullptr);
    ~StreamSource() override;
    StreamSource(const StreamSource&) = delete;
    StreamSource& operator=(const StreamSource&) = delete;

    int Render(int16_t* stereo, int frames) override;
    bool Seek(uint64_t frame) override;

    uint64_t Frames() const { return frames; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    // 8-bit PCM source (signed or unsigned).
    bool EightBit() const { return eightBit; }

    // The memory block as libsndfile's virtual I/O sees it.
    struct Memory {
        const unsigned char* data;
        sf_count_t size;
        sf_count_t position;
    };

private:
    StreamSource();
    // Reads up to `count` source frames as stereo into `stereo`; returns frames read.
    int ReadStereo(float* stereo, int count);

    Memory memory;
    SNDFILE* file;
    std::unique_ptr<Resampler> resampler;  // null at 44100 Hz
    uint64_t frames;
    int channels;
    int sampleRate;
    bool eightBit;
    bool lost;
    std::vector<float> raw;    // one chunk of source frames, all channels
    std::vector<float> chunk;  // the same chunk as stereo
};

#endif
