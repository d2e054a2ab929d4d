#ifndef QUORVEX_TESTS_SUPPORT_PEAK_MEMORY_H
#define QUORVEX_TESTS_SUPPORT_PEAK_MEMORY_H

#include <sys/resource.h>

// Peak resident memory of this process so far, in MB. Tests of inputs that
// declare huge sizes compare it before and after.
inline long PeakMegabytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

#endif
