#include "data/rarpack/pack_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

struct LogState {
    bool enabled = false;
    uint32_t startTick = 0;
    char directory[256] = {};
    PackLogSink sink = nullptr;
    void* sinkContext = nullptr;
};

LogState g_log;

uint32_t TickCount()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

// Opens the log file without following a symbolic link, neither for the
// folder nor for the file, and only when it is a plain file of ours with no
// other name (a hard link could point it at someone else's file).
int OpenLogFile(const char* directory, int flags)
{
    int dir = open(directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    int fd = openat(dir, kPackLogFile, flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    close(dir);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Only the base name of a source path goes into the log.
const char* BaseName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void LogOpen(const char* directory)
{
    g_log.startTick = TickCount();
    g_log.enabled = false;
    snprintf(g_log.directory, sizeof g_log.directory, "%s", directory ? directory : "");
    int fd = OpenLogFile(g_log.directory, O_CREAT);
    if (fd < 0) return;
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        return;
    }
    char header[256];
    int n = snprintf(header, sizeof header,
                     "Debug log of Pellax's Hollowmere\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                     "(executable compiled on %s at %s)\n\n",
                     __DATE__, __TIME__);
    g_log.enabled = n > 0 && WriteAll(fd, header, static_cast<size_t>(n));
    close(fd);
}

void LogLine(const char* message, const char* sourceFile, unsigned sourceLine)
{
    if (g_log.sink) g_log.sink(message, g_log.sinkContext);
    if (!g_log.enabled) return;
    int fd = OpenLogFile(g_log.directory, O_APPEND);
    if (fd < 0) return;
    char line[1024];
    int n = snprintf(line, sizeof line, " %8u ms (line %u in %s):\n              - %s\n", TickCount() - g_log.startTick,
                     sourceLine, BaseName(sourceFile), message);
    if (n > 0) WriteAll(fd, line, n < static_cast<int>(sizeof line) ? static_cast<size_t>(n) : sizeof line - 1);
    close(fd);
}

bool LogEnabled() { return g_log.enabled; }

bool LogHeard() { return g_log.enabled || g_log.sink != nullptr; }

void SetPackLogSink(PackLogSink sink, void* context)
{
    g_log.sink = sink;
    g_log.sinkContext = context;
}

void LogFormat(const char* sourceFile, unsigned sourceLine, const char* format, ...)
{
    if (!g_log.enabled && !g_log.sink) return;
    char message[768];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LogLine(message, sourceFile, sourceLine);
}
