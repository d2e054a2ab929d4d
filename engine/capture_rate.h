#ifndef QUORVEX_ENGINE_CAPTURE_RATE_H
#define QUORVEX_ENGINE_CAPTURE_RATE_H

#include <cstdint>

// Frames per second of a capture or a render unless asked otherwise, and of
// the frames live editing replays to reach a time: a seek shows what such a
// capture from the script's start shows there.
constexpr int32_t kDefaultCaptureFps = 60;

#endif
