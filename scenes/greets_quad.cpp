#include "scenes/greets_quad.h"

#include <cmath>

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"
#include "textures/texture_server.h"

Scene* CreateGreetsQuad() { return new GreetsQuad(); }

int32_t GreetsQuad::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    aspectRatioX = 1;
    aspectRatioY = 1;
    rotateZ = 0;
    offsetX = 0;
    offsetY = 0;
    alpha = 1;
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
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::Disable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (textures) textures->Bind(textureName);
    PushOrthoTopLeft(512, 512);
    glLoadIdentity();
    glColor4f(1, 1, 1, alpha);
    glRotatef(rotateZ, 0, 0, 1);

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

// The names setup and command lines treat alike.
bool GreetsQuad::SetShared(const char* name, float value)
{
    if (SameName(name, "aspectRatioX")) aspectRatioX = value;
    else if (SameName(name, "aspectRatioY")) aspectRatioY = value;
    else if (SameName(name, "offsetX")) offsetX = value;
    else if (SameName(name, "offsetY")) offsetY = value;
    else if (SameName(name, "rotateZ")) rotateZ = value;
    else if (SameName(name, "alpha")) alpha = value;
    else return false;
    return true;
}

// A setup "goin" is the hidden fraction itself.
int32_t GreetsQuad::SetupFloat(const char* name, float value)
{
    if (SetShared(name, value)) return 0;
    if (SameName(name, "goin")) goin = value;
    return 0;
}

// A command or slide "goin" is the fraction that has come in (1 = all of it).
int32_t GreetsQuad::CommandFloat(const char* name, float value)
{
    if (SetShared(name, value)) return 0;
    if (SameName(name, "goin")) goin = 1 - value;
    else if (SameName(name, "goout")) goout = value;
    else if (SameName(name, "topband")) topband = value;
    else if (SameName(name, "bottomband")) bottomband = value;
    return 0;
}

int32_t GreetsQuad::SetupString(const char* name, const char* value)
{
    return StoreTextureName(textureName, name, value);
}
int32_t GreetsQuad::CommandString(const char* name, const char* value)
{
    return StoreTextureName(textureName, name, value);
}
void GreetsQuad::Release() { ReleaseNothing(); }
