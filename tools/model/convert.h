#ifndef QUORVEX_TOOLS_MODEL_CONVERT_H
#define QUORVEX_TOOLS_MODEL_CONVERT_H

#include <string>
#include <vector>

#include "geometry/model.h"
#include "geometry/vec3.h"
#include "texture_check.h"

// Positions are read as the file places them, turned by flipYZ, multiplied by
// scale (or by what makes the largest side `fit`), moved so that the centre
// of their box is at the origin (center), and then by `translate`.
struct ConvertOptions {
    std::string input;
    std::string output;
    float scale = 1.0f;
    bool flipYZ = false;  // Z-up source: (x, y, z) becomes (x, z, -y)
    bool center = false;
    float fit = 0.0f;  // 0: no fitting
    Vec3 translate;
};

struct ConvertSummary {
    int faces = 0;
    // The textures the model binds; the script loads each under its name.
    std::vector<ModelTexture> textures;
    // Embedded pictures written next to the output.
    std::vector<std::string> writtenFiles;
    std::vector<std::string> notes;
};

// Imports any format the importer reads into a Model: one object per mesh
// placed by its node, one material per source material.
bool ConvertModel(const ConvertOptions& options, Model* model, ConvertSummary* summary, std::string* error);

#endif
