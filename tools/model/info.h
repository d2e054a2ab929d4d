#ifndef QUORVEX_TOOLS_MODEL_INFO_H
#define QUORVEX_TOOLS_MODEL_INFO_H

#include <cstdio>
#include <string>

#include "geometry/model.h"

// What the player's loader reads from a model file, as text or as one JSON
// object.
void PrintModelText(FILE* out, const Model& model, const ModelLoadReport& report);
void PrintModelJson(FILE* out, const Model& model, const ModelLoadReport& report);

// A JSON string literal; bytes outside ASCII are taken as Latin-1.
std::string JsonString(const char* text);

#endif
