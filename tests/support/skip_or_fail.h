#ifndef QUORVEX_TESTS_SUPPORT_SKIP_OR_FAIL_H
#define QUORVEX_TESTS_SUPPORT_SKIP_OR_FAIL_H

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

// CI installs everything a test needs, so there a missing fixture or tool is a
// fault to report, not a reason to skip quietly.
inline bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

#define SKIP_OR_FAIL_IN_CI(why)    \
    do {                           \
        if (RunningInCi()) {       \
            FAIL() << (why);       \
        } else {                   \
            GTEST_SKIP() << (why); \
        }                          \
    } while (0)

#endif
