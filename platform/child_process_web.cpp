// A page cannot run other programs: every child fails to start.
#include "platform/child_process.h"

const char* FfmpegInstallHint()
{
    return "on a desktop: a page cannot run other programs, so only the desktop player renders";
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>&, Input, Output) { return false; }

bool ChildProcess::Write(const void*, size_t) { return false; }

int ChildProcess::Finish() { return -1; }

void ChildProcess::Stop()
{
    pid = -1;
    input = -1;
}

void ChildProcess::CloseInput() { input = -1; }
