#include "scenes/greets_quad.h"

#include <cmath>

#include "platform/gl.h"
#include "scenes/ortho2d.h"

Scene* CreateGreetsQuad() { return new GreetsQuad(); }

namespace {

// A setup "goin" is the hidden fraction itself; a command or slide "goin" is
// the fraction that has come in (1 = all of it).
void SetGoin(Scene& scene, SceneLine line, float value)
{
    static_cast<GreetsQuad&>(scene).goin = line == kSetupLine ? value : 1 - value;
}

}  // namespace

// The cuts and bands other than "goin" are commands only.
constexpr SceneTypeInfo kGreetsQuadType =
    TexturedQuadType("GreetsQuad", {NumberRow("goin", kSetupAndCommand, SetGoin),
                                    NumberRow("goout", kCommandOnly, StoreNumber<&GreetsQuad::goout>),
                                    NumberRow("topband", kCommandOnly, StoreNumber<&GreetsQuad::topband>),
                                    NumberRow("bottomband", kCommandOnly, StoreNumber<&GreetsQuad::bottomband>)});

const SceneTypeInfo& GreetsQuad::Type() const { return kGreetsQuadType; }

int32_t GreetsQuad::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    ResetPlacement();
    goin = 0;
    goout = 0;
    topband = 0;
    bottomband = 0;
    return 0;
}

namespace {

// One full-width band from texture row tTop to tBottom, its alpha ramping
// from aTop to aBottom; rows lie at y = offsetY + t * H.
void DrawBand(float xLeft, float xRight, float offsetY, float H, float tTop, float tBottom, float aTop, float aBottom)
{
    float yTop = offsetY + tTop * H;
    float yBottom = offsetY + tBottom * H;
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, aTop);
    glTexCoord2f(0, tTop);
    glVertex3f(xLeft, yTop, 0);
    glTexCoord2f(1, tTop);
    glVertex3f(xRight, yTop, 0);
    glColor4f(1, 1, 1, aBottom);
    glTexCoord2f(1, tBottom);
    glVertex3f(xRight, yBottom, 0);
    glTexCoord2f(0, tBottom);
    glVertex3f(xLeft, yBottom, 0);
    glEnd();
}

}  // namespace

int32_t GreetsQuad::Render(int32_t)
{
    BeginPicture(PushOrthoTopLeft);

    float W = 512 / aspectRatioX;
    float H = 512 / aspectRatioY;
    float middle = 1 - (goin + bottomband + topband + goout);
    float a = goout + topband;
    float b = a + middle;
    // An aspect ratio of 0 makes the picture infinite: draw nothing then.
    // The fractions stay unclamped; past a sum of 1 the bands overlap.
    if (std::isfinite(W) && std::isfinite(H)) {
        float xLeft = offsetX;
        float xRight = offsetX + W;
        DrawBand(xLeft, xRight, offsetY, H, goout, a, 0, 1);
        DrawBand(xLeft, xRight, offsetY, H, a, b, 1, 1);
        DrawBand(xLeft, xRight, offsetY, H, b, 1 - goin, 1, 0);
    }
    PopOrtho();
    return 1;
}

void GreetsQuad::Release() { ReleaseNothing(); }
