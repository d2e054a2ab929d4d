#include "scenes/fader.h"

#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"

Scene* CreateFader() { return new Fader(); }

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

int32_t Fader::SetFloat(const char* name, float value)
{
    if (SameName(name, "colorR")) colorR = value;
    else if (SameName(name, "colorG")) colorG = value;
    else if (SameName(name, "colorB")) colorB = value;
    else if (SameName(name, "value")) alpha = 1 - value;
    return 0;
}

int32_t Fader::SetupFloat(const char* name, float value) { return SetFloat(name, value); }
int32_t Fader::CommandFloat(const char* name, float value) { return SetFloat(name, value); }
int32_t Fader::SetupString(const char* name, const char* value) { return IgnoreParameter(name, value); }
int32_t Fader::CommandString(const char* name, const char* value) { return IgnoreParameter(name, value); }
void Fader::Release() { ReleaseNothing(); }
