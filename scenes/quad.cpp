#include "scenes/quad.h"

#include <cmath>

#include "platform/gl.h"
#include "scenes/ortho2d.h"
#include "scenes/picture_shortcuts.h"
#include "textures/texture_server.h"

// Zero-filled, so a Quad whose texture was never named binds nothing.
Scene* CreateQuad() { return new Quad(); }

constexpr SceneTypeInfo kQuadType = TexturedQuadType("Quad", {});

const SceneTypeInfo& Quad::Type() const { return kQuadType; }

int32_t Quad::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    ResetPlacement();
    return 0;
}

int32_t Quad::Render(int32_t)
{
    BeginPicture(PushOrthoCentred);

    float w = 512 / aspectRatioX;
    float h = 512 / aspectRatioY;
    // An aspect ratio of 0 asks for an infinite quad: there is nothing
    // sensible to draw, so draw nothing rather than a degenerate quad.
    if (std::isfinite(w) && std::isfinite(h)) {
        const TextureRecord* texture = textures && !drawTheLongWay ? textures->Find(textureName) : nullptr;
        double pixelsS = 0, pixelsT = 0;
        if (texture && texture->image && texture->image->width > 0 && texture->image->height > 0) {
            // The view is 512 units across the viewport both ways.
            GLint viewport[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, viewport);
            pixelsS = std::fabs(w) / 512.0 * viewport[2] / texture->image->width;
            pixelsT = std::fabs(h) / 512.0 * viewport[3] / texture->image->height;
        }
        PictureShortcuts shortcuts(texture, alpha, pixelsS, pixelsT);
        blendsLeftOut += shortcuts.BlendingLeftOut() ? 1 : 0;
        levelChoicesLeftOut += shortcuts.LevelChoiceLeftOut() ? 1 : 0;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex3f(offsetX - w / 2, offsetY - h / 2, 0);
        glTexCoord2f(1, 1);
        glVertex3f(offsetX + w / 2, offsetY - h / 2, 0);
        glTexCoord2f(1, 0);
        glVertex3f(offsetX + w / 2, offsetY + h / 2, 0);
        glTexCoord2f(0, 0);
        glVertex3f(offsetX - w / 2, offsetY + h / 2, 0);
        glEnd();
    }
    PopOrtho();
    return 1;
}

void Quad::Release() { ReleaseNothing(); }
