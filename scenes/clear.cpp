#include "scenes/clear.h"

#include <new>

#include "platform/gl.h"

namespace {

// The colour names both parameter slots accept. True when `name` was one.
bool SetColour(Clear* scene, const char* name, float value)
{
    if (SameName(name, "colorR")) {
        scene->colorR = value;
    } else if (SameName(name, "colorG")) {
        scene->colorG = value;
    } else if (SameName(name, "colorB")) {
        scene->colorB = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int32_t Clear::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    colorR = 0.0f;
    colorG = 0.0f;
    colorB = 0.0f;
    colorbuffer = 1;
    zbuffer = 1;
    return 0;
}

int32_t Clear::Render(int32_t)
{
    GLbitfield mask = 0;
    if (colorbuffer) mask |= GL_COLOR_BUFFER_BIT;
    if (zbuffer) mask |= GL_DEPTH_BUFFER_BIT;
    glClearColor(colorR, colorG, colorB, 0.0f);
    glClear(mask);
    return 1;
}

int32_t Clear::SetupFloat(const char* name, float value)
{
    // The buffer switches are commands only.
    SetColour(this, name, value);
    return 0;
}

int32_t Clear::SetupString(const char* name, const char* value) { return IgnoreParameter(name, value); }

int32_t Clear::CommandFloat(const char* name, float value)
{
    if (SetColour(this, name, value)) return 0;
    if (SameName(name, "colorbuffer")) {
        colorbuffer = value != 0.0f;
    } else if (SameName(name, "zbuffer")) {
        zbuffer = value != 0.0f;
    }
    return 0;
}

int32_t Clear::CommandString(const char* name, const char* value) { return IgnoreParameter(name, value); }

void Clear::Release() { ReleaseNothing(); }

Scene* CreateClear()
{
    // Init sets the parameters; until then they hold the same defaults.
    Clear* scene = new (std::nothrow) Clear();
    if (scene) {
        scene->colorR = scene->colorG = scene->colorB = 0.0f;
        scene->colorbuffer = scene->zbuffer = 1;
    }
    return scene;
}
