// The POSIX side of platform/private_file.h.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_file.h"

intptr_t OpenPrivateFile(const char* folder, const char* name, bool append)
{
    // O_NOFOLLOW refuses a folder that is a symbolic link, and the file is opened relative to this
    // handle, so the folder checked is the folder used.
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    // Appending needs an existing file; otherwise one is created when absent, but not emptied yet.
    const int mode = append ? O_APPEND : O_CREAT;
    const int fd = openat(dir, name, mode | O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    close(dir);
    if (fd < 0) return -1;
    struct stat st;
    // Truncation waits until the file proves regular, owned by the effective user and singly
    // linked, so a refused file is never emptied.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
        (!append && ftruncate(fd, 0) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WritePrivateFile(intptr_t file, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(static_cast<int>(file), bytes, length);
        // A write interrupted by a signal is retried; a zero-byte write counts as failure so the
        // loop cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

void ClosePrivateFile(intptr_t file) { close(static_cast<int>(file)); }
