#ifndef QUORVEX_PLATFORM_DISPLAY_H
#define QUORVEX_PLATFORM_DISPLAY_H

// True when there is a desktop for a window to appear on. Without one a
// window would open nowhere: only runs that draw for files can go on.
bool DisplayAvailable();

// One line for the user saying what is missing, without a line break.
const char* NoDisplayReason();

// For a run that draws only for files (capture, render, check): its window
// may stay off every display. Here it is drawn offscreen, so no display
// server is needed; a Windows desktop always has room for a hidden window.
// Call before the window is made.
void DrawWithoutDisplay();

#endif
