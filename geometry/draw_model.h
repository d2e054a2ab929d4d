#ifndef QUORVEX_GEOMETRY_DRAW_MODEL_H
#define QUORVEX_GEOMETRY_DRAW_MODEL_H

#include "geometry/model.h"
#include "platform/gl.h"

class TextureServer;

// Sends the first objectCount objects to GL in immediate mode, one
// glBegin(primitive)/glEnd per face with three corners: normals, texture
// coordinates with v flipped and per-face binds for textured objects, the
// object's flat material colour for the others, which are drawn with
// texturing off. Textured objects are drawn in the caller's colour, whatever
// an untextured object before them set. Vertex positions are scaled by sx,
// sy, sz. Leaves capabilities and matrices as it found them. Faces whose
// numbers fall outside their arrays are skipped.
void DrawModel(const Model& model, TextureServer* textures, GLenum primitive, float sx, float sy, float sz,
               bool noTextures);

#endif
