#ifndef QUORVEX_SCENES_CUBE_SCENE_H
#define QUORVEX_SCENES_CUBE_SCENE_H

#include "geometry/spline_path.h"
#include "scenes/model_scene.h"

// "modelCubos.bin", lit and textured, seen from a camera flying a fixed path
// while looking at a point moving along a second one. While linesAlpha is
// above 0 the model's edges are added again as lines.
class CubeScene : public ModelScene {
public:
    enum { kCameraKeys = 31, kTargetKeys = 15 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    // Eye and target at scene time t, in GL coordinates.
    Vec3 EyeAt(int32_t time) const;
    Vec3 TargetAt(int32_t time) const;

    SplinePath cameraPath;
    SplinePath targetPath;
};

Scene* CreateCubeScene();
extern const SceneTypeInfo kCubeSceneType;

#endif
