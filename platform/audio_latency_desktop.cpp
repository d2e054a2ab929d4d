#include "platform/audio_latency.h"

// SDL's device buffer is what a desktop's sound system is known to hold.
int OutputLatencyFrames(int) { return 0; }
