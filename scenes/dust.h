#ifndef QUORVEX_SCENES_DUST_H
#define QUORVEX_SCENES_DUST_H

#include "core/table_scene.h"

// One particle of Dust, in the 800 x 600 view, y up; speeds per millisecond.
struct Flare {
    float x;
    float y;
    float vx;
    float vy;
    float halfWidth;
    float halfHeight;
    bool bounced;  // hit the wall since it was last thrown in
    float gravity;
    float life;  // opacity: 1 until the bounce, then fading
};

// 50 flares fly in from the right, bounce off a vertical wall at half speed,
// fall and fade, and are thrown in again. Motion follows frameDelta.
class Dust : public TableScene {
public:
    enum { kFlares = 50 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    // One frame of motion for every flare, dt milliseconds long.
    void Move(int32_t dt);

    char textureName[256];  // set by "flareTexture"
    Flare flares[kFlares];
    float wallx;
    int32_t flareCount;
};

Scene* CreateDust();
extern const SceneTypeInfo kDustType;

#endif
