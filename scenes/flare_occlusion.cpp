#include "scenes/flare_occlusion.h"

#include <algorithm>
#include <cmath>

#include "platform/gl_state_cache.h"

void FlareOcclusion::Begin(Method m, const Vec3* positions, int32_t count, const GLdouble modelview[16],
                           const GLdouble projection[16], const GLint viewport[4])
{
    // A GL that refused to read depth once (WebGL cannot) is asked with
    // markers from then on.
    method = m == kDepthRead && depthReadRefused ? kMarkerReadBack : m;
    spotCount = std::min(std::max(count, 0), static_cast<int32_t>(kMaxFlares));
    const GLint left = viewport[0], bottom = viewport[1];
    const GLint right = viewport[0] + viewport[2], top = viewport[1] + viewport[3];
    GLint x0 = right, y0 = top, x1 = left - 1, y1 = bottom - 1;
    for (int32_t i = 0; i < spotCount; ++i) {
        Spot& s = spots[i];
        s.position = positions[i];
        const Vec3& p = s.position;
        // Clip w: the projection's last row times the eye-space point.
        double eye[4];
        for (int r = 0; r < 4; ++r)
            eye[r] = modelview[r] * p.x + modelview[4 + r] * p.y + modelview[8 + r] * p.z + modelview[12 + r];
        double w = projection[3] * eye[0] + projection[7] * eye[1] + projection[11] * eye[2] + projection[15] * eye[3];
        GLdouble wx = 0, wy = 0, wz = 0;
        bool projected = gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz) == GL_TRUE;
        s.onScreen = projected && w > 0 && wz >= 0 && wz <= 1 && wx >= left && wx < right && wy >= bottom && wy < top;
        s.depth = wz;
        s.x = s.y = s.squareX = s.squareY = 0;
        if (!s.onScreen) continue;
        s.x = static_cast<GLint>(wx);
        s.y = static_cast<GLint>(wy);
        // A point two pixels wide covers the pixels either side of the
        // pixel corner nearest to it.
        s.squareX = static_cast<GLint>(std::floor(wx + 0.5)) - 1;
        s.squareY = static_cast<GLint>(std::floor(wy + 0.5)) - 1;
        x0 = std::min(x0, s.squareX);
        y0 = std::min(y0, s.squareY);
        x1 = std::max(x1, s.squareX + 1);
        y1 = std::max(y1, s.squareY + 1);
    }
    boxWidth = boxHeight = 0;
    if (method == kDepthRead && x1 >= x0 && y1 >= y0) {
        boxX = std::max(x0, left);
        boxY = std::max(y0, bottom);
        boxWidth = std::min(x1, right - 1) - boxX + 1;
        boxHeight = std::min(y1, top - 1) - boxY + 1;
        if (!ReadDepths(static_cast<size_t>(viewport[2]) * viewport[3])) {
            depthReadRefused = true;
            method = kMarkerReadBack;
            boxWidth = boxHeight = 0;
        }
    }
}

bool FlareOcclusion::ReadDepths(size_t viewportPixels)
{
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    depthBits = bits > 0 && bits <= 32 ? bits : 16;
    const size_t box = static_cast<size_t>(boxWidth) * boxHeight;
    if (depths.size() < std::max(box, viewportPixels)) depths.resize(std::max(box, viewportPixels));
    // Rows packed tight, whatever alignment the caller keeps.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Errors left by earlier calls are not this read's.
    while (glGetError() != GL_NO_ERROR) {}
    // As unsigned integers the buffer's own values come back exactly, in
    // the top bits.
    glReadPixels(boxX, boxY, boxWidth, boxHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths.data());
    const bool read = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (!read) return false;
    if (depthBits < 32)
        for (size_t i = 0; i < box; ++i)
            depths[i] >>= 32 - depthBits;
    return true;
}

bool FlareOcclusion::Visible(int32_t i)
{
    if (i < 0 || i >= spotCount) return false;
    const Spot& s = spots[i];
    if (!s.onScreen) return false;
    if (method == kMarkerReadBack) return MarkerVisible(s);
    return DepthVisible(s);
}

// The marker passes GL_LEQUAL where its depth, as the buffer would store
// it, is not beyond what is there; where it passes it writes its depth.
bool FlareOcclusion::DepthVisible(const Spot& s)
{
    if (boxWidth == 0) return false;
    const double steps = std::ldexp(1.0, depthBits) - 1;
    const GLuint z = static_cast<GLuint>(std::llround(s.depth * steps));
    auto at = [this](GLint x, GLint y) -> GLuint* {
        if (x < boxX || y < boxY || x >= boxX + boxWidth || y >= boxY + boxHeight) return nullptr;
        return &depths[static_cast<size_t>(y - boxY) * boxWidth + (x - boxX)];
    };
    const GLuint* tested = at(s.x, s.y);
    bool visible = tested && z <= *tested;
    for (GLint dy = 0; dy < 2; ++dy)
        for (GLint dx = 0; dx < 2; ++dx) {
            GLuint* d = at(s.squareX + dx, s.squareY + dy);
            if (d && z <= *d) *d = z;
        }
    return visible;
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
