#ifndef QUORVEX_SCENES_GREETS_QUAD_H
#define QUORVEX_SCENES_GREETS_QUAD_H

#include "core/scene.h"

// A texture shown through a horizontal window between two cut lines, with
// soft fade bands at the window's top and bottom. The view is 512 x 512 with
// y down; the picture's top-left corner sits at (offsetX, offsetY).
class GreetsQuad : public Scene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;

    char textureName[260];
    float aspectRatioX;  // picture width is 512 / aspectRatioX
    float aspectRatioY;
    float rotateZ;  // degrees, about the view's top-left corner
    float offsetX;
    float offsetY;
    float alpha;    // stored only: the bands set their own colours
    float goin;     // fraction hidden at the picture's bottom
    float goout;    // fraction hidden at its top
    float topband;  // height of the upper fade band, fraction of the picture
    float bottomband;

private:
    bool SetShared(const char* name, float value);
};

Scene* CreateGreetsQuad();

#endif
