#ifndef QUORVEX_CORE_FRAME_PROFILE_H
#define QUORVEX_CORE_FRAME_PROFILE_H

#include <cstdint>

// What the frame loop measures for the debug overlay.
struct FrameProfile {
    enum { kEntries = 512 };
    bool visible;                 // F12
    bool showAll;                 // space
    int32_t frameTimes[kEntries]; // microseconds, by scene table index
    int32_t passStart;
    int32_t passEnd;
};

#endif
