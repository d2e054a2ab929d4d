#ifndef QUORVEX_TEXTURES_JPEG_READER_H
#define QUORVEX_TEXTURES_JPEG_READER_H

#include <cstdint>

#include "base/image.h"

// Decodes a JPEG held whole in memory: 24-bit RGB for three-component files,
// 8-bit grey for one-component files, rows top first. Nothing past
// data + size is read. Refused (null): other component counts, pictures of
// more than kMaxImagePixels, arithmetic-coded files, files of several scans
// (progressive ones) too small to hold a scan over every block of their
// declared size, and files the library cannot decode. A file whose data
// ends early (or meets a marker early) ends the picture there: the rows
// after it stay black.
Image* ReadJpeg(const unsigned char* data, uint32_t size);

// The same, with one-component files given as RGB with equal channels.
Image* ReadJpegAsRgb(const unsigned char* data, uint32_t size);

#endif
