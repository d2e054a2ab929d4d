#include "data/file_system.h"
#include "textures/texture_server.h"

// Apart from the memory form so that programs decoding pictures from memory
// do not pull in the file systems and the pack reader.
Image* LoadImage(FileReader* reader)
{
    if (!reader) return nullptr;
    return LoadImageFromMemory(reader->Data(), reader->Size());
}
