#ifndef QUORVEX_SCENES_LANDSCAPE_H
#define QUORVEX_SCENES_LANDSCAPE_H

#include "core/table_scene.h"
#include "geometry/vec3.h"

// A rolling, semi-transparent wave grid seen from a fixed camera. Its clock
// starts at the first frame it is drawn; each vertex's opacity comes from
// the 51 x 51 modulator picture read once by Init.
class LandScape : public TableScene {
public:
    enum { kGrid = 50, kModulatorSide = 51, kEntries = 51 * 51 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    int32_t startTime;            // the first Render's time; 0 while unset
    Vec3 heightGrid[kEntries];    // the first 50 x 50 hold the grid, row by row
    int32_t modulator[kEntries];  // 0..255, row by row
    char textureName[255];
    char opacityTextureName[257];  // kept, never drawn

private:
    // The grid at `elapsed` milliseconds after the first frame drawn.
    void UpdateHeights(float elapsed);
};

Scene* CreateLandScape();
extern const SceneTypeInfo kLandScapeType;

#endif
