#ifndef QUORVEX_SCENES_ORTHO2D_H
#define QUORVEX_SCENES_ORTHO2D_H

#include <cstddef>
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

// The "texture" string setter of Quad, GreetsQuad and TorusRing: copies
// `text` into the scene's name field, cut at the field's size (terminator
// included). Other parameter names are ignored. Returns 0.
int32_t StoreTextureName(char* field, size_t fieldSize, const char* name, const char* text);

template <size_t N>
int32_t StoreTextureName(char (&field)[N], const char* name, const char* text)
{
    return StoreTextureName(field, N, name, text);
}

#endif
