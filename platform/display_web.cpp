// A page always has its canvas: there is a display for every run.
#include "platform/display_web.h"
#include "platform/display.h"

namespace {
bool g_withoutDisplay = false;
}

bool DisplayAvailable() { return true; }

const char* NoDisplayReason() { return "there is no canvas on the page"; }

void DrawWithoutDisplay() { g_withoutDisplay = true; }

bool DrawingWithoutDisplay() { return g_withoutDisplay; }
