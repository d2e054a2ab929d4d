#ifndef QUORVEX_PLATFORM_AUDIO_LATENCY_H
#define QUORVEX_PLATFORM_AUDIO_LATENCY_H

// Frames at `rate` that the system holds after the device's buffer before
// they are heard, where it tells: a browser's audio context reports its own
// processing and output latency. 0 where the device's buffer is all there is.
int OutputLatencyFrames(int rate);

#endif
