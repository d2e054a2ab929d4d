#ifndef QUORVEX_TEXTURES_PNG_WRITER_H
#define QUORVEX_TEXTURES_PNG_WRITER_H

// Writes 8-bit RGB rows as read back from GL (bottom row first) to a PNG file
// with the top row first. Tuned for speed over size: captures write many.
// A file that could not be written whole is removed, and `error` (when
// given) receives the system's error code of the failure.
bool WritePng(const char* path, const unsigned char* rgbBottomUp, int width, int height, int* error = nullptr);

#endif
