#pragma once
#include <cstdint>
class FileReader; class FileSystem;
class Script { public: Script(); char title[256]; int32_t windowWidth, windowHeight; bool fullscreen; int32_t duration; char musicFile[256]; bool musicIsModule; int32_t start; void Compile(FileReader*, FileSystem*); };
