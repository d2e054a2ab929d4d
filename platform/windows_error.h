#ifndef QUORVEX_PLATFORM_WINDOWS_ERROR_H
#define QUORVEX_PLATFORM_WINDOWS_ERROR_H

// The C library's error number (for strerror) nearest to a Windows error
// code, so that the Windows sides report failures as the POSIX ones do.
int ErrnoOfWindowsError(unsigned long code);

#endif
