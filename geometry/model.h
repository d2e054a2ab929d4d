#ifndef QUORVEX_GEOMETRY_MODEL_H
#define QUORVEX_GEOMETRY_MODEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vec3.h"

class FileReader;

enum { kModelNameSize = 255 };

struct Material {
    char name[kModelNameSize] = {};        // bound as the texture of textured faces
    char secondName[kModelNameSize] = {};  // kept, not drawn
    uint8_t colour[3] = {0, 0, 0};         // flat colour of untextured objects
    int32_t firstPair[2] = {0, 0};         // kept, not drawn
    int32_t secondPair[2] = {0, 0};
};

struct Face {
    int32_t vertex[3] = {0, 0, 0};  // also selects the normal of that number
    int32_t texCoord[3] = {0, 0, 0};
    int32_t material = 0;  // bound by name when the object is textured
};

struct TexCoord {
    float u = 0.0f;
    float v = 0.0f;
};

struct MeshObject {
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    int32_t texCoordCount = 0;
    uint32_t material = 0;  // flat colour of untextured faces
    bool textured = false;
    char name[kModelNameSize] = {};
    // Empty until the object's count chunk; the loader keeps each array the
    // size its count chunk gave.
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // one per vertex
    std::vector<TexCoord> texCoords;
    std::vector<Face> faces;
};

struct Model {
    int32_t objectCount = 0;    // objects drawn
    int32_t materialCount = 0;  // kept, not used
    std::vector<Material> materials;
    std::vector<MeshObject> objects;
};

// What the loader passed over in a malformed file, one line per chunk.
struct ModelLoadReport {
    std::vector<std::string> warnings;
};

// Reads chunks from the reader's position to the end chunk or the end of the
// data. Always succeeds: a malformed chunk is skipped, or ends the load when
// the rest of the data cannot be trusted, keeping all read before it.
bool LoadModel(Model& model, FileReader& reader, ModelLoadReport* report = nullptr);
bool LoadModelFromMemory(Model& model, const uint8_t* data, size_t size, ModelLoadReport* report = nullptr);

#endif
