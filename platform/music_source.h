#ifndef QUORVEX_PLATFORM_MUSIC_SOURCE_H
#define QUORVEX_PLATFORM_MUSIC_SOURCE_H

#include <cstdint>

// Something that renders music as 44100 Hz interleaved stereo 16-bit frames.
class MusicSource {
public:
    virtual ~MusicSource() {}

    // Fills up to `frames` frames; fewer (down to 0) once the music has ended.
    virtual int Render(int16_t* stereo, int frames) = 0;

    // Moves to `frame` of the source's own sample rate; false when it cannot.
    virtual bool Seek(uint64_t frame) = 0;
};

#endif
