#ifndef QUORVEX_TOOLS_MODEL_BOUNDS_H
#define QUORVEX_TOOLS_MODEL_BOUNDS_H

#include "geometry/model.h"
#include "geometry/vec3.h"

// The box around what the player draws of a model.
struct ModelBounds {
    bool empty = true;
    Vec3 min;
    Vec3 max;

    Vec3 Centre() const { return Vec3((min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2); }
    Vec3 Size() const { return Vec3(max.x - min.x, max.y - min.y, max.z - min.z); }
    float Largest() const;
};

// Every corner of the faces the player draws: those of the first objectCount
// objects whose corners lie in their vertex arrays.
ModelBounds DrawnBounds(const Model& model);

// Every vertex p of every object becomes p * scale + offset. Normals keep
// their direction: the scale is the same on every axis.
void MoveModel(Model& model, float scale, const Vec3& offset);

#endif
