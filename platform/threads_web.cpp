#include "platform/threads.h"

// The page's player is built without threads: its audio callback, its
// frame loop and everything else share the browser's main thread.
bool ThreadsAvailable() { return false; }
