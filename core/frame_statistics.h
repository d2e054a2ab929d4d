#ifndef QUORVEX_CORE_FRAME_STATISTICS_H
#define QUORVEX_CORE_FRAME_STATISTICS_H

#include <cstdint>

#include "base/int32_range.h"

class Scene;

// What the frame loop measured of one frame's scene pass, by scene table
// index. The engine owns it and fills it every frame; the debug overlay and
// the profile writer read it.
struct FrameStatistics {
    enum { kScenes = 512 };  // more than the scene table can hold

    int32_t passStart = 0;  // microseconds, just before the first scene's Render
    int32_t passEnd = 0;    // and just after the last one's
    int32_t count = 0;      // declared scenes, listed in declaration order
    const Scene* scenes[kScenes] = {};
    int32_t frameTimes[kScenes] = {};  // microseconds each scene's own Render took
    bool drawn[kScenes] = {};          // drawn this frame (a frame time of 0 may be either)

    // passEnd - passStart, right across a wrap of the microsecond clock.
    int32_t PassTime() const { return WrappingDifference(passEnd, passStart); }
};

#endif
