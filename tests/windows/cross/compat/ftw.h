#ifndef QUORVEX_TESTS_WINDOWS_COMPAT_FTW_H
#define QUORVEX_TESTS_WINDOWS_COMPAT_FTW_H

// What the unit tests use of POSIX's <ftw.h> (removing a scratch folder:
// depth first, links not followed), for their Windows build.

#include <sys/stat.h>

struct FTW {
    int base;
    int level;
};

enum { FTW_F = 0, FTW_D = 1, FTW_DNR = 2, FTW_DP = 5 };
enum { FTW_PHYS = 1, FTW_DEPTH = 8 };

using NftwVisit = int (*)(const char* path, const struct stat* st, int type, struct FTW* where);
int nftw(const char* path, NftwVisit visit, int descriptors, int flags);

#endif
