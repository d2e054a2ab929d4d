/*
 * Desktop builds answer true, so work may go to threads.
 */
#include "platform/threads.h"

bool ThreadsAvailable() { return true; }
