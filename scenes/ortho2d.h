#ifndef QUORVEX_SCENES_ORTHO2D_H
#define QUORVEX_SCENES_ORTHO2D_H

#include <cstdint>

// Projection and quad routines shared by the 2D effects. Each push saves both
// matrices and leaves GL_MODELVIEW current without resetting it; PopOrtho
// restores both. Pushes and pops are paired within one Render.

// Origin at the centre of the viewport, y up; halves are integer halves.
void PushOrthoCentred(int32_t w, int32_t h);
// Origin at the bottom-left corner, y up.
void PushOrthoBottomLeft(int32_t w, int32_t h);
// Origin at the top-left corner, y down.
void PushOrthoTopLeft(int32_t w, int32_t h);
void PopOrtho();

// One untextured w x h quad centred on (0, 0) at depth z; sets no colour.
void DrawCentredQuad(float w, float h, float z);

#endif
