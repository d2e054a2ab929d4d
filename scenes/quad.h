#ifndef QUORVEX_SCENES_QUAD_H
#define QUORVEX_SCENES_QUAD_H

#include "scenes/textured_quad.h"

// One texture as a flat screen-space rectangle, blended over the picture.
// The view spans -256 to 256 on both axes whatever the window's shape; the
// quad turns about the view's centre.
class Quad : public TexturedQuad {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    const SceneTypeInfo& Type() const override;

    // The picture leaves out blending and the mipmap level choice where
    // that cannot change a pixel (see PictureShortcuts); a test can draw it
    // the long way and count what was left out.
    bool drawTheLongWay = false;
    uint32_t blendsLeftOut = 0;
    uint32_t levelChoicesLeftOut = 0;
};

Scene* CreateQuad();
extern const SceneTypeInfo kQuadType;

#endif
