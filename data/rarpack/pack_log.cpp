/*
 * Writes the pack reader's diagnostics to a log file, through the file access a program sets, and
 * to an optional sink. LogOpen empties the file and writes a header; only when that header is
 * written does LogLine append, opening and closing the file for each line. LogFormat skips
 * formatting when neither file nor sink would hear.
 */
#include "data/rarpack/pack_log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct LogState {
    bool enabled = false;
    uint32_t startTick = 0;
    char directory[256] = {};
    PackLogSink sink = nullptr;
    void* sinkContext = nullptr;
    PackLogFileAccess files = {};
};

LogState g_log;

// Milliseconds are cut to 32 bits; LogLine subtracts startTick in unsigned arithmetic, so elapsed
// time stays right across one wrap.
uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

intptr_t OpenLogFile(const char* directory, bool append)
{
    // Without file access set, opening fails as for a missing folder, so logging stays off.
    if (!g_log.files.open) return -1;
    return g_log.files.open(directory, kPackLogFile, append);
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
    const intptr_t file = OpenLogFile(g_log.directory, false);
    if (file < 0) return;
    char header[256];
    int n = snprintf(header, sizeof header,
                     "Debug log of Pellax's Hollowmere\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                     "(executable compiled on %s at %s)\n\n",
                     __DATE__, __TIME__);
    g_log.enabled = n > 0 && g_log.files.write(file, header, static_cast<size_t>(n));
    g_log.files.close(file);
}

void LogLine(const char* message, const char* sourceFile, unsigned sourceLine)
{
    // The sink gets the message before the enabled check, so it hears messages even when no file
    // is written.
    if (g_log.sink) g_log.sink(message, g_log.sinkContext);
    if (!g_log.enabled) return;
    const intptr_t file = OpenLogFile(g_log.directory, true);
    if (file < 0) return;
    char line[1024];
    int n = snprintf(line, sizeof line, " %8u ms (line %u in %s):\n              - %s\n", TickCount() - g_log.startTick,
                     sourceLine, BaseName(sourceFile), message);
    if (n > 0)
        g_log.files.write(file, line, n < static_cast<int>(sizeof line) ? static_cast<size_t>(n) : sizeof line - 1);
    g_log.files.close(file);
}

bool LogEnabled() { return g_log.enabled; }

bool LogHeard() { return g_log.enabled || g_log.sink != nullptr; }

void SetPackLogFileAccess(const PackLogFileAccess& access) { g_log.files = access; }

void SetPackLogSink(PackLogSink sink, void* context)
{
    g_log.sink = sink;
    g_log.sinkContext = context;
}

void LogFormat(const char* sourceFile, unsigned sourceLine, const char* format, ...)
{
    if (!g_log.enabled && !g_log.sink) return;
    // Longer messages are cut at 767 characters.
    char message[768];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LogLine(message, sourceFile, sourceLine);
}
