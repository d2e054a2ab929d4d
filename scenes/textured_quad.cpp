#include "scenes/textured_quad.h"

void TexturedQuad::ResetPlacement()
{
    aspectRatioX = 1;
    aspectRatioY = 1;
    rotateZ = 0;
    offsetX = 0;
    offsetY = 0;
    alpha = 1;
}
