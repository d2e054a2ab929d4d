#ifndef QUORVEX_SCENES_HELIX_SCENE_H
#define QUORVEX_SCENES_HELIX_SCENE_H

#include "geometry/spline_path.h"
#include "scenes/flare_occlusion.h"
#include "scenes/model_scene.h"

// "modelPeonza.bin", environment-mapped and lit by two coloured lights, seen
// by a camera that comes down the vertical axis, circles the model and rises
// again. Two rings of flares turn around it; each fades in while it can be
// seen and out while the model hides it.
class HelixScene : public ModelScene {
public:
    enum { kCameraKeys = 161, kFlares = 60 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    Vec3 EyeAt(int32_t time) const;                 // GL coordinates
    static Vec3 FlareAt(int32_t i, float seconds);  // GL coordinates

    SplinePath cameraPath;
    float flareIntensity[kFlares] = {};
    // The answer of the last frame's occlusion test, per flare.
    bool flareSeen[kFlares] = {};
    // Frames were skipped: the flares' fading over them is not known.
    bool fadesUnknown = false;
    FlareOcclusion::Method occlusionMethod = FlareOcclusion::kDepthRead;

private:
    FlareOcclusion occlusion;
};

Scene* CreateHelixScene();
extern const SceneTypeInfo kHelixSceneType;

#endif
