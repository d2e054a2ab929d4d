#ifndef QUORVEX_GEOMETRY_MODEL_WRITER_H
#define QUORVEX_GEOMETRY_MODEL_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/model.h"

// The writing side of the model chunk format, shared by the converter, the
// sample demo's asset generator and the tests.

enum { kMaxModelObjects = 256, kMaxModelMaterials = 256 };

// One chunk: the 8-byte header with `length` as given, then the payload as
// given. The two need not agree, so tests can build malformed files.
void AppendChunk(std::vector<uint8_t>& out, uint8_t cls, uint8_t index, uint8_t subtype, int32_t length,
                 const void* payload, size_t payloadSize);
void AppendInt32(std::vector<uint8_t>& out, int32_t value);
void AppendFloat(std::vector<uint8_t>& out, float value);

// Builders for models made in code. Each Add keeps objectCount or
// materialCount equal to the number of entries; references returned stay
// valid until the next Add of the same kind.
Material& AddMaterial(Model& model, const char* name, uint8_t red, uint8_t green, uint8_t blue);
MeshObject& AddObject(Model& model, const char* name, bool textured, uint32_t material);
// Returns the new vertex's number.
int32_t AddVertex(MeshObject& object, const Vec3& position, const Vec3& normal);
int32_t AddTexCoord(MeshObject& object, float u, float v);
void AddFace(MeshObject& object, int32_t v0, int32_t v1, int32_t v2, int32_t t0, int32_t t1, int32_t t2,
             int32_t material);
// Copies a name into a model's name field, cut to fit.
void SetModelName(char* field, const char* name);

// The whole model, header counts first, then every material and every
// object in index order, then the end chunk. Fails (with a reason) when the
// model cannot be expressed: more than 256 objects or materials, an object
// whose normals are not one per vertex, or a face number beyond 2^24 (they
// are stored as floats).
bool WriteModel(const Model& model, std::vector<uint8_t>* out, std::string* error);

#endif
