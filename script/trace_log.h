#ifndef QUORVEX_SCRIPT_TRACE_LOG_H
#define QUORVEX_SCRIPT_TRACE_LOG_H

// A trace sink named after a file. Tracing is switched off in the player:
// Write does nothing, and the file is never created or opened.
class TraceLog {
public:
    explicit TraceLog(const char* fileName);
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* FileName() const { return fileName; }

private:
    const char* fileName;
};

// The process-wide sink, "err.log".
extern TraceLog g_errLog;

#endif
