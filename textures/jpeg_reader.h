#ifndef QUORVEX_TEXTURES_JPEG_READER_H
#define QUORVEX_TEXTURES_JPEG_READER_H

#include <cstdint>

#include "base/image.h"

// Decodes a JPEG held whole in memory: 24-bit RGB for three-component files,
// 8-bit grey for one-component files, rows top first. Other component
// counts, and files the library cannot decode, give null. A file that ends
// early ends the picture where its data stops, as the library's own sources
// do. Nothing past data + size is read.
Image* ReadJpeg(const unsigned char* data, uint32_t size);

#endif
