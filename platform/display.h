#ifndef QUORVEX_PLATFORM_DISPLAY_H
#define QUORVEX_PLATFORM_DISPLAY_H

// True when there is a desktop for a window to appear on. Without one a
// window would open nowhere: only runs that draw for files can go on.
bool DisplayAvailable();

// One line for the user saying what is missing, without a line break.
const char* NoDisplayReason();

#endif
