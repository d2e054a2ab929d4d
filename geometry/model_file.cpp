/*
 * Opens a named file on a file system's reader, then loads a model.
 */
#include "geometry/model_file.h"

#include "data/file_system.h"

bool LoadModelFile(Model& model, FileSystem* files, const char* name)
{
    if (!files || !name || !files->reader.Open(name)) return false;
    LoadModel(model, files->reader);
    return true;
}
