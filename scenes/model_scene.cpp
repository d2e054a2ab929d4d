#include "scenes/model_scene.h"

#include "data/file_system.h"

void ModelScene::LoadAndReset(FileSystem* files, const char* modelFile)
{
    if (files && files->reader.Open(modelFile)) LoadModel(model, files->reader);
    fov = 45;
    linesAlpha = 0;
    drawMode = kSolid;
}

int32_t ModelScene::SetFloat(const char* name, float value)
{
    if (SameName(name, "fov"))
        fov = value;
    else if (SameName(name, "linesAlpha"))
        linesAlpha = value;
    return 0;
}

int32_t ModelScene::SetString(const char* name, const char* value)
{
    if (!SameName(name, "type")) return 0;
    if (SameName(value, "wireframe"))
        drawMode = kWireframe;
    else if (SameName(value, "solid"))
        drawMode = kSolid;
    return 0;
}

int32_t ModelScene::SetupFloat(const char* name, float value) { return SetFloat(name, value); }
int32_t ModelScene::CommandFloat(const char* name, float value) { return SetFloat(name, value); }
int32_t ModelScene::SetupString(const char* name, const char* value) { return SetString(name, value); }
int32_t ModelScene::CommandString(const char* name, const char* value) { return SetString(name, value); }
void ModelScene::Release() { ReleaseNothing(); }
