/*
 * Reads named files through a FileSystem's one reader: ReadFileBytes opens a file and hands out
 * the reader's bytes, ReleaseFile closes it, and LoadImageFile does both around LoadImage.
 */
#include "textures/file_load.h"

#include "data/file_system.h"
#include "textures/texture_server.h"

const unsigned char* ReadFileBytes(FileSystem* files, const char* name, uint32_t* size)
{
    // Set first, so every failure leaves 0 behind.
    if (size) *size = 0;
    if (!files || !files->reader.Open(name)) return nullptr;
    if (size) *size = files->reader.Size();
    return files->reader.Data();
}

void ReleaseFile(FileSystem* files)
{
    if (files) files->reader.Close();
}

Image* LoadImageFile(FileSystem* files, const char* name)
{
    Image* image = nullptr;
    if (files && files->reader.Open(name)) image = LoadImage(&files->reader);
    // Closes the reader whether or not the file opened or decoded.
    ReleaseFile(files);
    return image;
}
