#include "scenes/model_scene.h"

#include "geometry/model_file.h"
#include "textures/texture_server.h"

void ModelScene::LoadAndReset(FileSystem* files, const char* modelFile)
{
    LoadModelFile(model, files, modelFile);
    if (textures) {
        for (const Material& m : model.materials) {
            textures->NoteReferencedName(m.name);
            textures->NoteReferencedName(m.secondName);
        }
    }
    fov = 45;
    linesAlpha = 0;
    drawMode = kSolid;
}

int32_t ModelScene::SetFloat(const char* parameter, float value)
{
    if (SameName(parameter, "fov")) fov = value;
    else if (SameName(parameter, "linesAlpha")) linesAlpha = value;
    return 0;
}

int32_t ModelScene::SetString(const char* parameter, const char* value)
{
    if (!SameName(parameter, "type")) return 0;
    if (SameName(value, "wireframe")) drawMode = kWireframe;
    else if (SameName(value, "solid")) drawMode = kSolid;
    return 0;
}

int32_t ModelScene::SetupFloat(const char* parameter, float value) { return SetFloat(parameter, value); }
int32_t ModelScene::CommandFloat(const char* parameter, float value) { return SetFloat(parameter, value); }
int32_t ModelScene::SetupString(const char* parameter, const char* value) { return SetString(parameter, value); }
int32_t ModelScene::CommandString(const char* parameter, const char* value) { return SetString(parameter, value); }
