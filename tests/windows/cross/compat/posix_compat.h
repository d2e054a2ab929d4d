#ifndef QUORVEX_TESTS_WINDOWS_COMPAT_POSIX_COMPAT_H
#define QUORVEX_TESTS_WINDOWS_COMPAT_POSIX_COMPAT_H

// Included before every source of the unit tests built for Windows: the few
// POSIX calls with which those tests make and remove scratch folders, done
// with the C library Windows has. The player's own code never needs it; it
// asks platform/ instead.

#ifdef __cplusplus
extern "C" {
#endif
// Replaces the trailing "XXXXXX" of `pattern` and makes that folder.
char* mkdtemp(char* pattern);
#ifdef __cplusplus
}
#endif

#endif
