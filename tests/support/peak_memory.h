#ifndef QUORVEX_TESTS_SUPPORT_PEAK_MEMORY_H
#define QUORVEX_TESTS_SUPPORT_PEAK_MEMORY_H

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEX_TESTS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEX_TESTS_ADDRESS_SANITIZER 1
#endif
#endif

// AddressSanitizer keeps freed blocks in quarantine and adds shadow memory, so
// the same work peaks higher under it; bounds on peak memory allow for that.
// The inputs these bounds guard against cost hundreds of megabytes or more.
#ifdef QUORVEX_TESTS_ADDRESS_SANITIZER
constexpr long kSanitizerSlackMegabytes = 128;
#else
constexpr long kSanitizerSlackMegabytes = 0;
#endif

// Peak resident memory of this process so far, in MB. Tests of inputs that
// declare huge sizes compare it before and after.
inline long PeakMegabytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

#endif
