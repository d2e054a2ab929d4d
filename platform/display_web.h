#ifndef QUORVEX_PLATFORM_DISPLAY_WEB_H
#define QUORVEX_PLATFORM_DISPLAY_WEB_H

// True once DrawWithoutDisplay was called: the frames go to files and the
// page's canvas is nobody's to watch.
bool DrawingWithoutDisplay();

#endif
