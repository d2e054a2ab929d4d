/*
 * Treats a POSIX session as having a display only when DISPLAY or WAYLAND_DISPLAY is non-empty.
 * Without one, SDL is sent to its offscreen driver.
 */
#include "platform/display.h"

#if !defined(_WIN32)

#include <cstdlib>

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
}

}  // namespace

bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

const char* NoDisplayReason() { return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"; }

void DrawWithoutDisplay() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

#endif
