#ifndef QUORVEX_TOOLS_MODEL_FRAMING_H
#define QUORVEX_TOOLS_MODEL_FRAMING_H

#include <string>
#include <vector>

#include "bounds.h"

// How a scene type's fixed camera frames the model it reads (docs/models.md
// gives the paths these figures come from).
struct ModelFraming {
    const char* typeName;
    Vec3 centre;          // where the camera's views meet
    float size;           // the largest side of a model the camera shows well
    float smallest;       // below this the model is a speck in most frames
    float largest;        // above this the camera is inside it
    float farthest;       // a centre farther than this from `centre` is mostly out of view
    const char* example;  // the sample demo's model, for scale
    const char* mend;     // the options that place one object well
};

// The framing of the scene type that reads a model file of this name (its
// folders ignored, ASCII case too), or null when no scene type reads it.
const ModelFraming* FramingForFile(const std::string& path);

// The model files the scene types read, "modelCubos.bin (CubeScene), ...".
std::string ModelFileNames();

// What is far from the framing, each with the option that mends it; empty
// when the model sits where the camera looks.
std::vector<std::string> FramingWarnings(const ModelFraming& framing, const ModelBounds& bounds);

#endif
