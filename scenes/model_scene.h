#ifndef QUORVEX_SCENES_MODEL_SCENE_H
#define QUORVEX_SCENES_MODEL_SCENE_H

#include "core/table_scene.h"
#include "geometry/model.h"
#include "geometry/vec3.h"

class FileSystem;

// What CubeScene and HelixScene share: a model, a field of view and the
// same parameters ("fov", "linesAlpha", "type").
class ModelScene : public TableScene {
public:
    enum { kSolid = 4, kWireframe = 1 };

    Model model;
    float fov = 45;
    int32_t drawMode = kSolid;  // kept for "type"; the drawing never reads it
    float linesAlpha = 0;

protected:
    // Loads the named model from `files` (a missing file leaves the model
    // empty) and restores the parameter defaults.
    void LoadAndReset(FileSystem* files, const char* modelFile);
};

// "type": "wireframe" or "solid"; other words leave the mode.
void SetDrawMode(Scene& scene, SceneLine line, const char* value);

// The table of a model scene type: the shared parameters, the model file its
// Init reads and a fixed texture it draws with, if any.
constexpr SceneTypeInfo ModelSceneType(const char* typeName, const char* modelFile, const char* drawsTexture)
{
    return {typeName,
            {NumberRow("fov", kSetupAndCommand, StoreNumber<&ModelScene::fov>),
             NumberRow("linesAlpha", kSetupAndCommand, StoreNumber<&ModelScene::linesAlpha>),
             TextRow("type", kSetupAndCommand, SetDrawMode)},
            {modelFile},
            {drawsTexture},
            {}};
}

// Path keys are z up; GL is y up: (x, y, z) becomes (x, z, -y).
inline Vec3 ZUpToGL(const Vec3& p) { return Vec3(p.x, p.z, -p.y); }

// The fraction of its path a model scene's camera has flown at scene time
// `time`: the whole path takes 33 1/3 s.
inline float PathFraction(int32_t time) { return static_cast<float>(time * 0.00003); }

#endif
