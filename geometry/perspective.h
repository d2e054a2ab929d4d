#ifndef QUORVEX_GEOMETRY_PERSPECTIVE_H
#define QUORVEX_GEOMETRY_PERSPECTIVE_H

// Load a perspective projection whose aspect ratio follows the current GL
// viewport, and leave GL_MODELVIEW current without touching it. A viewport of
// height 0 keeps the previous projection.

// Near plane 2, far plane 1000: the model and torus scenes.
void SetPerspectiveFar(float fov);
// Near plane 0.5, far plane 600: the landscape and tunnel scenes.
void SetPerspectiveNear(float fov);

#endif
