#ifndef QUORVEX_TEXTURES_TGA_READER_H
#define QUORVEX_TEXTURES_TGA_READER_H

#include <cstdint>

#include "base/image.h"

// Decodes a true-colour TGA (image type 2, or run-length encoded type 10)
// of 24 or 32 bits held whole in memory: R, G, B (A) pixels in the file's row
// order. Every refusal is shown in a message box; the result is null then.
// Nothing past data + size is read.
Image* ReadTga(const unsigned char* data, uint32_t size);

#endif
