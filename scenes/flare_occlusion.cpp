#include "scenes/flare_occlusion.h"

#include <algorithm>
#include <cmath>

#include "platform/gl_state_cache.h"

namespace {

// The depth buffer holds integers; both sides are compared as the buffer
// would store them.
int64_t Quantize(double depth, double steps) { return std::llround(depth * steps); }

}  // namespace

void FlareOcclusion::Begin(Method m, const Vec3* positions, int32_t count, const GLdouble modelview[16],
                           const GLdouble projection[16], const GLint viewport[4])
{
    method = m;
    spots.resize(static_cast<size_t>(std::max(count, 0)));
    GLint x0 = viewport[0] + viewport[2], y0 = viewport[1] + viewport[3], x1 = -1, y1 = -1;
    for (size_t i = 0; i < spots.size(); ++i) {
        Spot& s = spots[i];
        s.position = positions[i];
        const Vec3& p = s.position;
        // Clip w: the row of the projection times the eye-space point.
        double eye[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = modelview[r] * p.x + modelview[4 + r] * p.y + modelview[8 + r] * p.z + modelview[12 + r];
        double w = projection[3] * eye[0] + projection[7] * eye[1] + projection[11] * eye[2] +
                   projection[15] * eye[3];
        GLdouble wx = 0, wy = 0, wz = 0;
        bool projected = gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz) == GL_TRUE;
        s.onScreen = projected && w > 0 && wz >= 0 && wz <= 1 && wx >= viewport[0] &&
                     wx < viewport[0] + viewport[2] && wy >= viewport[1] && wy < viewport[1] + viewport[3];
        s.x = s.onScreen ? static_cast<GLint>(wx) : 0;
        s.y = s.onScreen ? static_cast<GLint>(wy) : 0;
        s.depth = wz;
        if (s.onScreen) {
            x0 = std::min(x0, s.x);
            y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x);
            y1 = std::max(y1, s.y);
        }
    }
    boxWidth = boxHeight = 0;
    if (method == kDepthRead && x1 >= x0 && y1 >= y0) {
        boxX = x0;
        boxY = y0;
        boxWidth = x1 - x0 + 1;
        boxHeight = y1 - y0 + 1;
        ReadDepths();
    }
}

void FlareOcclusion::ReadDepths()
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    depthSteps = bits > 0 && bits < 32 ? static_cast<double>((int64_t(1) << bits) - 1) : 4294967295.0;
    depths.resize(static_cast<size_t>(boxWidth) * boxHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(boxX, boxY, boxWidth, boxHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
}

bool FlareOcclusion::Visible(int32_t i)
{
    if (i < 0 || static_cast<size_t>(i) >= spots.size()) return false;
    const Spot& s = spots[static_cast<size_t>(i)];
    if (!s.onScreen) return false;
    if (method == kMarkerReadBack) return MarkerVisible(s);
    if (boxWidth == 0) return false;
    GLfloat stored = depths[static_cast<size_t>(s.y - boxY) * boxWidth + (s.x - boxX)];
    // The marker would pass GL_LEQUAL against what the model left there.
    return Quantize(s.depth, depthSteps) <= Quantize(stored, depthSteps);
}

// Expects the marker colour (0, 1, 0, 0) current, with blending, texturing
// and lighting off and the depth test on.
bool FlareOcclusion::MarkerVisible(const Spot& s)
{
    GLfloat saved[4] = {0, 0, 0, 0};
    glReadPixels(s.x, s.y, 1, 1, GL_RGBA, GL_FLOAT, saved);
    glPointSize(2);
    glBegin(GL_POINTS);
    glVertex3f(s.position.x, s.position.y, s.position.z);
    glEnd();
    GLfloat green = 0;
    glReadPixels(s.x, s.y, 1, 1, GL_GREEN, GL_FLOAT, &green);
    glColor4fv(saved);
    GLStateCache::Disable(GL_DEPTH_TEST);
    glBegin(GL_POINTS);
    glVertex3f(s.position.x, s.position.y, s.position.z);
    glEnd();
    return green == 1.0f;
}
