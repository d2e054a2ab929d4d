#ifndef QUORVEX_DATA_RARPACK_PACK_LOG_H
#define QUORVEX_DATA_RARPACK_PACK_LOG_H

#include <cstdint>

#include <cstddef>

// The pack reader's debug log: "temp/debug_unrar.txt" under the working
// directory ("C:\temp\debug_unrar.txt" on Windows), created at the first
// extraction of a run when the folder exists, and never through a symbolic
// link. Every diagnostic line is appended with the milliseconds since the log
// was opened.

#ifndef QUORVEX_PACK_LOG_DIRECTORY
#define QUORVEX_PACK_LOG_DIRECTORY "temp"
#endif
constexpr const char* kPackLogDirectory = QUORVEX_PACK_LOG_DIRECTORY;
constexpr const char* kPackLogFile = "debug_unrar.txt";

// How the log reaches its file: the system's way of opening a private file,
// which a program hands over at its start (app/pack_log_files.h). Until then
// the log is never written, as when its folder is missing.
struct PackLogFileAccess {
    // A handle of `name` in `folder` for writing (emptied, or at its end with
    // `append`), or -1 when it is not a plain file of this user's reached
    // without a symbolic link.
    intptr_t (*open)(const char* folder, const char* name, bool append);
    bool (*write)(intptr_t file, const char* bytes, size_t length);
    void (*close)(intptr_t file);
};
void SetPackLogFileAccess(const PackLogFileAccess& access);

// Creates (or replaces) the log file under `directory`; on failure logging
// stays off. Called once per run by the pack reader.
void LogOpen(const char* directory);

// Appends one line; nothing when logging is off. Also hands the message to
// the sink, if one is set, whether or not the file is written.
void LogLine(const char* message, const char* sourceFile, unsigned sourceLine);

bool LogEnabled();

// Optional receiver of every diagnostic message (for tools that show them).
// Messages never carry the password.
using PackLogSink = void (*)(const char* message, void* context);
void SetPackLogSink(PackLogSink sink, void* context);

// Whether a message would be seen anywhere: the file is written or a sink is set.
bool LogHeard();

// printf-style front end used by the reader's sources.
void LogFormat(const char* sourceFile, unsigned sourceLine, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define PACK_LOG(...) LogFormat(__FILE__, __LINE__, __VA_ARGS__)

#endif
