#include "geometry/perspective.h"

#include "platform/gl.h"

static void SetPerspective(float fov, double zNear, double zFar)
{
    GLfloat viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_VIEWPORT, viewport);
    // A minimised window has no height; an aspect of infinity would poison
    // the matrix, so the last good projection stays.
    if (viewport[3] > 0.0f) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        double aspect = viewport[2] / viewport[3];
        gluPerspective(static_cast<double>(fov), aspect, zNear, zFar);
    }
    glMatrixMode(GL_MODELVIEW);
}

void SetPerspectiveFar(float fov) { SetPerspective(fov, 2.0, 1000.0); }

void SetPerspectiveNear(float fov) { SetPerspective(fov, 0.5, 600.0); }
