#ifndef QUORVEX_SCENES_MODEL_SCENE_H
#define QUORVEX_SCENES_MODEL_SCENE_H

#include "core/scene.h"
#include "geometry/model.h"
#include "geometry/vec3.h"

class FileSystem;

// What CubeScene and HelixScene share: a model, a field of view and the
// same parameter routines ("fov", "linesAlpha", "type").
class ModelScene : public Scene {
public:
    enum { kSolid = 4, kWireframe = 1 };

    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;

    Model model;
    float fov = 45;
    int32_t drawMode = kSolid;  // kept for "type"; the drawing never reads it
    float linesAlpha = 0;

protected:
    // Loads the named model from `files` (a missing file leaves the model
    // empty) and restores the parameter defaults.
    void LoadAndReset(FileSystem* files, const char* modelFile);

private:
    int32_t SetFloat(const char* parameter, float value);
    int32_t SetString(const char* parameter, const char* value);
};

// Path keys are z up; GL is y up: (x, y, z) becomes (x, z, -y).
inline Vec3 ZUpToGL(const Vec3& p) { return Vec3(p.x, p.z, -p.y); }

// The fraction of its path a model scene's camera has flown at scene time
// `time`: the whole path takes 33 1/3 s.
inline float PathFraction(int32_t time) { return static_cast<float>(time * 0.00003); }

#endif
