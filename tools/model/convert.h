#ifndef QUORVEX_TOOLS_MODEL_CONVERT_H
#define QUORVEX_TOOLS_MODEL_CONVERT_H

#include <string>
#include <vector>

#include "geometry/model.h"

struct ConvertOptions {
    std::string input;
    std::string output;
    float scale = 1.0f;
    bool flipYZ = false;  // Z-up source: (x, y, z) becomes (x, z, -y)
};

struct ConvertSummary {
    int faces = 0;
    // File names the script must load, each under its own name.
    std::vector<std::string> textures;
    // Embedded pictures written next to the output.
    std::vector<std::string> writtenFiles;
    std::vector<std::string> notes;
};

// Imports any format the importer reads into a Model: one object per mesh
// placed by its node, one material per source material.
bool ConvertModel(const ConvertOptions& options, Model* model, ConvertSummary* summary, std::string* error);

#endif
