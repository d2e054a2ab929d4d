/*
 * A scene that clears the frame. Its type table lets a script set the clear colour at setup or by
 * command, but switch the colour and depth clears by command only. Render turns the two switches
 * into a glClear mask; with both off the mask is 0 and nothing is cleared. Init resets black and
 * both switches on, but only when first is 0.
 */
#include "scenes/clear.h"

#include <new>

#include "platform/gl.h"

namespace {

// The buffer switches: any number but 0 turns a clear on.
template <unsigned char Clear::*Switch>
void StoreSwitch(Scene& scene, SceneLine, float value)
{
    // For example, 0.5 turns the clear on and 0 turns it off; -0.0 compares equal to 0, so it also
    // turns it off.
    FieldOf<Switch>(scene) = value != 0.0f;
}

}  // namespace

// The buffer switches are commands only.
constexpr SceneTypeInfo kClearType = {"Clear",
                                      {NumberRow("colorR", kSetupAndCommand, StoreNumber<&Clear::colorR>),
                                       NumberRow("colorG", kSetupAndCommand, StoreNumber<&Clear::colorG>),
                                       NumberRow("colorB", kSetupAndCommand, StoreNumber<&Clear::colorB>),
                                       NumberRow("colorbuffer", kCommandOnly, StoreSwitch<&Clear::colorbuffer>),
                                       NumberRow("zbuffer", kCommandOnly, StoreSwitch<&Clear::zbuffer>)},
                                      {},
                                      {},
                                      {}};

const SceneTypeInfo& Clear::Type() const { return kClearType; }

int32_t Clear::Init(int32_t first, FileSystem*)
{
    // A call with first other than 0 leaves every parameter as it is.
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
    // The clear colour's alpha is always 0; the script sets only red, green and blue.
    glClearColor(colorR, colorG, colorB, 0.0f);
    glClear(mask);
    return 1;
}

void Clear::Release() { ReleaseNothing(); }

Scene* CreateClear()
{
    // Init sets the parameters; until then they hold the same defaults.
    Clear* scene = new (std::nothrow) Clear();
    // With std::nothrow a failed allocation gives null instead of an exception, and that null is
    // returned to the caller.
    if (scene) {
        scene->colorR = scene->colorG = scene->colorB = 0.0f;
        scene->colorbuffer = scene->zbuffer = 1;
    }
    return scene;
}
