#include "scenes/fader.h"

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"

Scene* CreateFader() { return new Fader(); }

namespace {

// "value" is how far the picture has come through: the cover's opacity is
// what is left.
void SetValue(Scene& scene, SceneLine, float value) { static_cast<Fader&>(scene).alpha = 1 - value; }

}  // namespace

constexpr SceneTypeInfo kFaderType = {"Fader",
                                      {NumberRow("colorR", kSetupAndCommand, StoreNumber<&Fader::colorR>),
                                       NumberRow("colorG", kSetupAndCommand, StoreNumber<&Fader::colorG>),
                                       NumberRow("colorB", kSetupAndCommand, StoreNumber<&Fader::colorB>),
                                       NumberRow("value", kSetupAndCommand, SetValue)},
                                      {},
                                      {},
                                      {}};

const SceneTypeInfo& Fader::Type() const { return kFaderType; }

int32_t Fader::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    colorR = 0;
    colorG = 0;
    colorB = 0;
    alpha = 1;
    return 0;
}

int32_t Fader::Render(int32_t)
{
    // Fully faded out: touch nothing, so the frame and the GL state stay as
    // the lower layers left them.
    if (alpha == 0) return 1;
    GLStateCache::Disable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PushOrthoCentred(2, 2);
    glLoadIdentity();
    glColor4f(colorR, colorG, colorB, alpha);
    DrawCentredQuad(2, 2, 0);
    PopOrtho();
    return 1;
}

void Fader::Release() { ReleaseNothing(); }
