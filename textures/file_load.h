#ifndef QUORVEX_TEXTURES_FILE_LOAD_H
#define QUORVEX_TEXTURES_FILE_LOAD_H

#include <cstdint>

#include "base/image.h"

class FileSystem;

// Reading through a FileSystem for the layers that get one handed in but
// may not reach into data/ themselves (scenes, the overlay).

// Reads `name` whole on the FileSystem's reader. The bytes stay valid until
// the reader opens another file or ReleaseFile; null (size 0) when missing.
const unsigned char* ReadFileBytes(FileSystem* files, const char* name, uint32_t* size);
void ReleaseFile(FileSystem* files);

// Reads `name`, recognises its format by its first bytes and decodes it, then
// releases the file's bytes. Null when missing, unrecognised or undecodable.
Image* LoadImageFile(FileSystem* files, const char* name);

#endif
