#ifndef QUORVEX_GEOMETRY_MODEL_FILE_H
#define QUORVEX_GEOMETRY_MODEL_FILE_H

#include "geometry/model.h"

class FileSystem;

// Opens the named file on the file system's reader and loads it into the
// model. False, with the model left as it was, when there is no file system
// or no such file: scenes draw an empty model then.
bool LoadModelFile(Model& model, FileSystem* files, const char* name);

#endif
