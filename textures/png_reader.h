#ifndef QUORVEX_TEXTURES_PNG_READER_H
#define QUORVEX_TEXTURES_PNG_READER_H

#include <cstdint>

#include "base/image.h"

// Decodes a PNG held whole in memory into 8-bit R, G, B pixels (24 bits) or,
// for files with alpha or a transparency chunk, R, G, B, A (32 bits); rows
// top first. Palette, grey and 16-bit files are converted. Nothing past
// data + size is read: a file that ends early is a decoding error. As libpng
// errors go, an error before the picture is made gives null, one after it
// gives the picture with the rows read so far.
Image* ReadPng(const unsigned char* data, uint32_t size);

#endif
