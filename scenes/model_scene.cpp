/*
 * Loads a model scene's model, passes both texture names of every material to the texture server
 * when there is one, and restores the parameter defaults; SetDrawMode parses the "type" text.
 */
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

void SetDrawMode(Scene& scene, SceneLine, const char* value)
{
    int32_t& mode = static_cast<ModelScene&>(scene).drawMode;
    if (SameName(value, "wireframe")) mode = ModelScene::kWireframe;
    else if (SameName(value, "solid")) mode = ModelScene::kSolid;
}
