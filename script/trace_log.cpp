/*
 * Defines the process-wide err.log sink, whose Write discards everything.
 */
#include "script/trace_log.h"

TraceLog g_errLog("err.log");

TraceLog::TraceLog(const char* name) : fileName(name) {}

void TraceLog::Write(const char*, ...) {}
