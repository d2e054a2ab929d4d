#ifndef QUORVEX_SCENES_LANDSCAPE_H
#define QUORVEX_SCENES_LANDSCAPE_H

#include "core/scene.h"
#include "geometry/vec3.h"

// A rolling, semi-transparent wave grid seen from a fixed camera. Its clock
// starts at the first frame it is drawn; each vertex's opacity comes from
// the 51 x 51 modulator picture read once by Init.
class LandScape : public Scene {
public:
    enum { kGrid = 50, kModulatorSide = 51, kEntries = 51 * 51 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;

    int32_t startTime;            // the first Render's time; 0 while unset
    Vec3 heightGrid[kEntries];    // the first 50 x 50 hold the grid, row by row
    int32_t modulator[kEntries];  // 0..255, row by row
    char textureName[255];
    char opacityTextureName[257];  // kept, never drawn

private:
    int32_t SetString(const char* name, const char* value);
    // The grid at `elapsed` milliseconds after the first frame drawn.
    void UpdateHeights(float elapsed);
};

Scene* CreateLandScape();

#endif
