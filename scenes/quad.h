#ifndef QUORVEX_SCENES_QUAD_H
#define QUORVEX_SCENES_QUAD_H

#include "core/scene.h"

// One texture as a flat screen-space rectangle, blended over the picture.
// The view spans -256 to 256 on both axes whatever the window's shape.
class Quad : public Scene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;

    char textureName[260];  // given by a setup line; Init leaves it alone
    float aspectRatioX;     // the quad is 512 / aspectRatioX units wide
    float aspectRatioY;
    float rotateZ;  // degrees, counter-clockwise, about the view's centre
    float offsetX;
    float offsetY;
    float alpha;

private:
    int32_t SetFloat(const char* name, float value);
};

Scene* CreateQuad();

#endif
