#ifndef QUORVEX_PLATFORM_THREADS_H
#define QUORVEX_PLATFORM_THREADS_H

// False where the program runs on one thread only (a page in a browser):
// work that would go to threads is then done by the caller.
bool ThreadsAvailable();

#endif
