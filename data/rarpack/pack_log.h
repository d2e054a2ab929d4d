#ifndef QUORVEX_DATA_RARPACK_PACK_LOG_H
#define QUORVEX_DATA_RARPACK_PACK_LOG_H

#include <cstdint>

// The pack reader's debug log: "temp/debug_unrar.txt" under the working
// directory, created at the first extraction of a run when the folder "temp"
// exists, and never through a symbolic link. Every diagnostic line is appended
// with the milliseconds since the log was opened.

constexpr const char* kPackLogDirectory = "temp";
constexpr const char* kPackLogFile = "debug_unrar.txt";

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
