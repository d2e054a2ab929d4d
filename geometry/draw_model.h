#ifndef QUORVEX_GEOMETRY_DRAW_MODEL_H
#define QUORVEX_GEOMETRY_DRAW_MODEL_H

#include "geometry/model.h"
#include "platform/gl.h"

class TextureServer;

// Sends the first objectCount objects to GL in immediate mode, one
// glBegin(primitive)/glEnd per face with three corners: normals, texture
// coordinates with v flipped and per-face binds for textured objects, the
// object's flat material colour for the others. Vertex positions are scaled
// by sx, sy, sz. Changes no capability or matrix. Faces whose numbers fall
// outside their arrays are skipped.
void DrawModel(const Model& model, TextureServer* textures, GLenum primitive, float sx, float sy, float sz,
               bool noTextures);

#endif
