#include "scenes/fx_render_texture.h"

#include <algorithm>

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"
#include "textures/texture_server.h"

namespace {
const char kCaptureTexture[] = "MBHelper1";
const char kFeedbackTexture[] = "MBHelper2";

// Only a setup line makes an instance a helper: the pairing of helper and
// cut is fixed before the first frame. Other words leave the mode.
void SetCaptureMode(Scene& scene, SceneLine line, const char* value)
{
    int32_t& mode = static_cast<FxRenderTexture&>(scene).captureMode;
    if (line == kSetupLine && SameName(value, "helper")) mode = FxRenderTexture::kHelper;
    else if (SameName(value, "cut")) mode = FxRenderTexture::kCut;
    else if (SameName(value, "motionblur")) mode = FxRenderTexture::kMotionBlur;
}

}  // namespace

constexpr SceneTypeInfo kFxRenderTextureType = {
    "FxRenderTexture",
    {TextRow("type", kSetupAndCommand, SetCaptureMode),
     NumberRow("motionbluralpha", kSetupAndCommand, StoreNumber<&FxRenderTexture::motionbluralpha>),
     NumberRow("motionblurscale", kSetupAndCommand, StoreNumber<&FxRenderTexture::motionblurscale>),
     NumberRow("motionblurrotate", kSetupAndCommand, StoreNumber<&FxRenderTexture::motionblurrotate>)},
    {},
    {},
    {kCaptureTexture, kFeedbackTexture}};

Scene* CreateFxRenderTexture() { return new FxRenderTexture(); }

const SceneTypeInfo& FxRenderTexture::Type() const { return kFxRenderTextureType; }

int32_t FxRenderTexture::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    captureMode = kCut;
    textureSize = 512;
    motionbluralpha = 0.5f;
    motionblurscale = 1;
    motionblurrotate = 0;
    if (!textures) return 0;
    textures->AddBlankTexture(kCaptureTexture, textureSize, textureSize, 1, 1, 1, 1, false);
    textures->AddBlankTexture(kFeedbackTexture, textureSize, textureSize, 1, 1, 1, 1, false);
    return 0;
}

// The square at the bottom-left corner of the picture into the bound
// texture. A picture smaller than the square gives only what it has; the
// texture keeps its old content outside that part.
void FxRenderTexture::CopySquare()
{
    GLsizei w = std::min(textureSize, width);
    GLsizei h = std::min(textureSize, height);
    if (w <= 0 || h <= 0) return;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, left, bottom, w, h);
}

// The bound texture upright over the whole picture, under a bottom-left view.
void FxRenderTexture::DrawWindowQuad()
{
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3i(width, 0, 0);
    glTexCoord2f(0, 0);
    glVertex3i(0, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3i(0, height, 0);
    glTexCoord2f(1, 1);
    glVertex3i(width, height, 0);
    glEnd();
}

// The bound texture over the square, under a centred view of it.
void FxRenderTexture::DrawSquareQuad(int32_t h)
{
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3i(h, -h, 0);
    glTexCoord2f(0, 0);
    glVertex3i(-h, -h, 0);
    glTexCoord2f(0, 1);
    glVertex3i(-h, h, 0);
    glTexCoord2f(1, 1);
    glVertex3i(h, h, 0);
    glEnd();
}

int32_t FxRenderTexture::RenderCut()
{
    glLoadIdentity();
    textures->Bind(kCaptureTexture);
    CopySquare();
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glViewport(left, bottom, width, height);
    PushOrthoBottomLeft(width, height);
    DrawWindowQuad();
    PopOrtho();
    return 1;
}

// The square just copied, drawn back over itself texel for pixel, blends
// each pixel with itself: nothing changes as long as the square lands on
// the copied pixels exactly (the helper's viewport, all of it copied), the
// texels reach the blend as copied (plain modulation by white, no fog, no
// texture matrix or generated coordinates) and no destination alpha takes
// the blend's own alpha.
bool FxRenderTexture::CurrentFrameDrawChangesNothing() const
{
    if (drawEveryQuad || (textureSize & 1) || width < textureSize || height < textureSize) return false;
    GLint viewport[4], alphaBits = 0, envMode = 0, matrixMode = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[0] != left || viewport[1] != bottom || viewport[2] != textureSize || viewport[3] != textureSize)
        return false;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (alphaBits != 0 || envMode != GL_MODULATE) return false;
    if (glIsEnabled(GL_FOG) || glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T) ||
        glIsEnabled(GL_COLOR_LOGIC_OP))
        return false;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    if (matrixMode != GL_MODELVIEW) return false;
    GLfloat texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    for (int i = 0; i < 16; ++i) {
        if (texture[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    }
    return true;
}

int32_t FxRenderTexture::RenderMotionBlur()
{
    int32_t h = textureSize / 2;
    glLoadIdentity();
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_LIGHTING);
    PushOrthoCentred(textureSize, textureSize);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, motionbluralpha);
    // The copy reads only the colour buffer, so none of the state above
    // changes what it takes.
    if (CurrentFrameDrawChangesNothing()) {
        ++currentFrameDrawsLeftOut;
        // Without the self-draw only another scene could read the capture,
        // and one can only by a name the script or a model gives it.
        if (textures->IsReferenced(kCaptureTexture)) {
            textures->Bind(kCaptureTexture);
            CopySquare();
        } else {
            ++captureCopiesLeftOut;
        }
    } else {
        textures->Bind(kCaptureTexture);
        CopySquare();
        DrawSquareQuad(h);
    }

    // The previous output over the current frame, turned and scaled about
    // the square's centre; the result is this frame's output.
    textures->Bind(kFeedbackTexture);
    glRotatef(motionblurrotate, 0, 0, 1);
    glScalef(motionblurscale, motionblurscale, 1);
    DrawSquareQuad(h);
    CopySquare();
    PopOrtho();

    glLoadIdentity();
    PushOrthoBottomLeft(width, height);
    glViewport(left, bottom, width, height);
    GLStateCache::Disable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    DrawWindowQuad();
    PopOrtho();
    return 1;
}

int32_t FxRenderTexture::Render(int32_t)
{
    if (captureMode == kHelper) {
        glLoadIdentity();
        glViewport(left, bottom, textureSize, textureSize);
        return 1;
    }
    if (!textures) return 1;
    switch (captureMode) {
        case kMotionBlur:
            return RenderMotionBlur();
        default:
            return RenderCut();
    }
}

void FxRenderTexture::Release() { ReleaseNothing(); }
