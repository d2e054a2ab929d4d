#ifndef QUORVEX_SCENES_GREETS_QUAD_H
#define QUORVEX_SCENES_GREETS_QUAD_H

#include "scenes/textured_quad.h"

// A texture shown through a horizontal window between two cut lines, with
// soft fade bands at the window's top and bottom. The view is 512 x 512 with
// y down; the picture's top-left corner sits at (offsetX, offsetY), and it
// turns about the view's top-left corner. Its alpha is stored only: the
// bands set their own colours.
class GreetsQuad : public TexturedQuad {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    const SceneTypeInfo& Type() const override;

    float goin;     // fraction hidden at the picture's bottom
    float goout;    // fraction hidden at its top
    float topband;  // height of the upper fade band, fraction of the picture
    float bottomband;
};

Scene* CreateGreetsQuad();
extern const SceneTypeInfo kGreetsQuadType;

#endif
