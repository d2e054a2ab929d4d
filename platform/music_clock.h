#ifndef QUORVEX_PLATFORM_MUSIC_CLOCK_H
#define QUORVEX_PLATFORM_MUSIC_CLOCK_H

#include <cstdint>

// Falling behind the clock by more than this (50 ms at 44100 Hz) makes live
// music skip ahead; less is the ordinary jitter of a device's buffers.
const uint64_t kResyncFrames = 2205;
// At most this much (1 s) per audio callback, to keep each callback short.
const uint64_t kMaxSkipFrames = 44100;

// Frames the music must skip to be back on a clock that has run for
// `elapsedSeconds`, when `delivered` frames went to the device and `queued`
// of them are still waiting there; 0 when it is on time or ahead.
uint64_t FramesBehindClock(double elapsedSeconds, uint64_t delivered, int queued, uint32_t rate);

#endif
