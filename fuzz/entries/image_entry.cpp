#include "fuzz/entries/fuzz_entries.h"
#include "platform/message_box.h"
#include "textures/jpeg_reader.h"
#include "textures/png_reader.h"
#include "textures/texture_server.h"
#include "textures/tga_reader.h"

void FuzzImage(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) return;
    MessageBoxCapture quiet;  // boxes go nowhere while fuzzing
    const uint32_t n = static_cast<uint32_t>(size);
    FreeImage(LoadImageFromMemory(data, n));
    // Run-length TGA files and grey JPEGs as ReadJpeg gives them are only
    // reached by calling the readers themselves.
    if (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 10) FreeImage(ReadTga(data, n));
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) FreeImage(ReadJpeg(data, n));
}
