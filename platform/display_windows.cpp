#include "platform/display.h"

// Every Windows session has a desktop; a window made hidden stays hidden.
bool DisplayAvailable() { return true; }

const char* NoDisplayReason() { return "there is no desktop"; }

void DrawWithoutDisplay() {}
