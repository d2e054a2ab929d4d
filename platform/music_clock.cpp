/*
 * Returns how far live music lags a clock, counting only frames already heard and clamping the gap
 * to 0 or to the skip cap.
 */
#include "platform/music_clock.h"

uint64_t FramesBehindClock(double elapsedSeconds, uint64_t delivered, int queued, uint32_t rate)
{
    double heard = static_cast<double>(delivered) - queued;
    double behind = elapsedSeconds * rate - heard;
    if (!(behind > static_cast<double>(kResyncFrames))) return 0;
    if (behind > static_cast<double>(kMaxSkipFrames)) return kMaxSkipFrames;
    return static_cast<uint64_t>(behind);
}
