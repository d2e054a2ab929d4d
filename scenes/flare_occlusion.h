#ifndef QUORVEX_SCENES_FLARE_OCCLUSION_H
#define QUORVEX_SCENES_FLARE_OCCLUSION_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vec3.h"
#include "platform/gl.h"

// Whether each of a frame's flares can be seen past what is already in the
// depth buffer. Begin after the occluders are drawn, then ask Visible for
// every flare in order; the flares may be drawn between the questions.
//
// Two ways to answer, the same for every flare that lands on a pixel not
// already at full green:
// - kDepthRead reads the depth under all flares at once in Begin and
//   compares each flare's own depth: one read-back a frame. It keeps the
//   depth the markers would have written, so a flare right behind an
//   earlier one is hidden by it, as with markers.
// - kMarkerReadBack draws each flare as a green marker point against the
//   depth buffer and reads the pixel before and after, then paints the saved
//   colour back: two read-backs, each a pipeline stall, per flare. A pixel
//   already at full green reads as visible whatever hides it.
// Flares outside the window or behind the camera are hidden in both. Where
// the GL refuses to read depth, kDepthRead is answered with markers.
class FlareOcclusion {
public:
    enum Method { kDepthRead, kMarkerReadBack };
    enum { kMaxFlares = 64 };  // flares past this are hidden

    void Begin(Method method, const Vec3* positions, int32_t count, const GLdouble modelview[16],
               const GLdouble projection[16], const GLint viewport[4]);
    bool Visible(int32_t i);

private:
    struct Spot {
        Vec3 position;
        GLint x, y;              // the pixel tested, window coordinates truncated
        GLint squareX, squareY;  // lower-left pixel of the 2 x 2 marker
        GLdouble depth;          // window depth, 0 near to 1 far
        bool onScreen;           // in the window and within the clip volume
    };

    bool MarkerVisible(const Spot& spot);
    bool DepthVisible(const Spot& spot);
    bool ReadDepths(size_t viewportPixels);  // false: the GL refused

    Method method = kDepthRead;
    Spot spots[kMaxFlares] = {};
    int32_t spotCount = 0;
    // kDepthRead: the depth buffer's own integers over the box holding
    // every on-screen marker square. Sized for the whole viewport once, so
    // frames do not allocate.
    std::vector<GLuint> depths;
    GLint boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
    int depthBits = 16;
    bool depthReadRefused = false;
};

#endif
