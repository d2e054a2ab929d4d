#ifndef QUORVEX_SCENES_TEXTURED_QUAD_H
#define QUORVEX_SCENES_TEXTURED_QUAD_H

#include <initializer_list>

#include "core/table_scene.h"

// What Quad and GreetsQuad share: a texture named by the script and the
// picture's placement in a 512 x 512 view, with the same parameters, the same
// values after Init and the same state to draw in. Each type lays the picture
// out its own way.
class TexturedQuad : public TableScene {
public:
    char textureName[260];  // given by a setup line; Init leaves it alone
    float aspectRatioX;     // the picture is 512 / aspectRatioX units wide
    float aspectRatioY;
    float rotateZ;  // degrees about the view axis
    float offsetX;
    float offsetY;
    float alpha;

protected:
    // The placement's values after Init; the texture name is kept.
    void ResetPlacement();
    // Texturing and alpha blending on, depth test and lighting off, the
    // texture bound, the 512 x 512 view pushed by `pushView` (pair it with
    // PopOrtho), the picture's alpha as the colour and its turn applied.
    void BeginPicture(void (*pushView)(int32_t w, int32_t h));
};

// The table of a textured quad type: "texture" and the placement, read by
// setup and command lines alike, then the type's own rows.
constexpr SceneTypeInfo TexturedQuadType(const char* typeName, std::initializer_list<SceneParameter> own)
{
    SceneTypeInfo type = {typeName,
                          {TextureRow("texture", kSetupAndCommand, StoreTextureName<&TexturedQuad::textureName>),
                           NumberRow("aspectRatioX", kSetupAndCommand, StoreNumber<&TexturedQuad::aspectRatioX>),
                           NumberRow("aspectRatioY", kSetupAndCommand, StoreNumber<&TexturedQuad::aspectRatioY>),
                           NumberRow("offsetX", kSetupAndCommand, StoreNumber<&TexturedQuad::offsetX>),
                           NumberRow("offsetY", kSetupAndCommand, StoreNumber<&TexturedQuad::offsetY>),
                           NumberRow("rotateZ", kSetupAndCommand, StoreNumber<&TexturedQuad::rotateZ>),
                           NumberRow("alpha", kSetupAndCommand, StoreNumber<&TexturedQuad::alpha>)},
                          {},
                          {},
                          {}};
    int n = 7;
    for (const SceneParameter& row : own)
        type.parameters[n++] = row;  // past the table's end does not compile
    return type;
}

#endif
