/*
 * Pushes orthographic views for 2D drawing, pops them, and draws a centred quad. Each push saves
 * both matrices, loads a projection with depth from -5 to 5, and leaves GL_MODELVIEW current.
 */
#include "scenes/ortho2d.h"

#include "platform/gl.h"

namespace {

void PushOrtho(double left, double right, double bottom, double top)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -5.0, 5.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

}  // namespace

void PushOrthoCentred(int32_t w, int32_t h)
{
    // Integer halves: an odd size loses its half unit, as users expect.
    int32_t hw = w / 2;
    // For example, a width of 513 gives 256, a view from -256 to 256.
    int32_t hh = h / 2;
    PushOrtho(-hw, hw, -hh, hh);
}

void PushOrthoBottomLeft(int32_t w, int32_t h) { PushOrtho(0, w, 0, h); }

void PushOrthoTopLeft(int32_t w, int32_t h) { PushOrtho(0, w, h, 0); }

void PopOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawCentredQuad(float w, float h, float z)
{
    float hw = w / 2;
    float hh = h / 2;
    glBegin(GL_QUADS);
    glVertex3f(-hw, -hh, z);
    glVertex3f(hw, -hh, z);
    glVertex3f(hw, hh, z);
    glVertex3f(-hw, hh, z);
    glEnd();
}
