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
};

Scene* CreateQuad();
extern const SceneTypeInfo kQuadType;

#endif
