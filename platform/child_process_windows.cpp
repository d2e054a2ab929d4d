// The Windows side of platform/child_process.h.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>

#include "platform/child_process.h"
#include "platform/interrupt.h"
#include "platform/windows_error.h"

namespace {

// The longest single wait in Finish, so Interrupted is checked at least this often.
const DWORD kPollMs = 10;

HANDLE Handle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// One argument as the child's C library splits its command line again:
// quoted when it holds a blank or a quote, its quotes escaped, and the
// backslashes before a quote doubled.
void AppendArgument(const std::string& arg, std::string* line)
{
    // Arguments are separated by single spaces.
    if (!line->empty()) line->push_back(' ');
    // Plain arguments go in as they are; an empty one must be quoted, and becomes "".
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        *line += arg;
        return;
    }
    line->push_back('"');
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1, so the quote stays literal. Elsewhere they
        // pass through unchanged. For example, say "hi" becomes "say \"hi\"".
        line->append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line->push_back(c);
    }
    line->append(backslashes * 2, '\\');
    line->push_back('"');
}

HANDLE OpenNull(DWORD access)
{
    // bInheritHandle is TRUE so the child can receive this NUL handle as one of its standard
    // handles.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// The player's own handle, as one the child may inherit.
HANDLE Inheritable(DWORD which)
{
    HANDLE own = GetStdHandle(which);
    HANDLE copy = nullptr;
    // When the player has no such standard handle, the child writes to NUL instead.
    if (own == nullptr || own == INVALID_HANDLE_VALUE) return OpenNull(GENERIC_WRITE);
    // The copy is made inheritable whatever the original is; CreateProcessA passes only
    // inheritable handles.
    if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return OpenNull(GENERIC_WRITE);
    return copy;
}

void CloseIfOpen(HANDLE h)
{
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace

const char* FfmpegInstallHint() { return "by putting ffmpeg.exe from ffmpeg.org on the PATH"; }

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, Input in, Output out)
{
    // Any earlier child is stopped first, since one object tracks one process.
    Stop();
    if (argv.empty()) return false;
    std::string line;
    for (const std::string& a : argv)
        AppendArgument(a, &line);

    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (in == kPipeInput) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        // Both ends start inheritable with a 1 MiB buffer size, the same room the POSIX side asks
        // for.
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
            errno = ErrnoOfWindowsError(GetLastError());
            return false;
        }
        // The player's end stays its own.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    } else {
        readEnd = OpenNull(GENERIC_READ);
    }
    // Every handle given to the child is a new one owned here, so all three can be closed after
    // CreateProcessA.
    HANDLE outHandle = out == kDiscardOutput ? OpenNull(GENERIC_WRITE) : Inheritable(STD_OUTPUT_HANDLE);
    HANDLE errHandle = out == kDiscardOutput ? OpenNull(GENERIC_WRITE) : Inheritable(STD_ERROR_HANDLE);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = outHandle;
    startup.hStdError = errHandle;
    PROCESS_INFORMATION started = {};
    // CreateProcessA may write into the command line, so it gets a writable, NUL-terminated copy.
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back(0);
    // A group of its own: Ctrl-C at the console reaches only the player.
    const BOOL ok = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                                   nullptr, nullptr, &startup, &started);
    // The error is read before the CloseHandle calls below can replace it.
    const DWORD failure = ok ? 0 : GetLastError();
    // The child holds its own copies now. Closing the player's copies leaves the pipe's read end
    // only in the child, so writes fail once the child is gone.
    CloseIfOpen(readEnd);
    CloseIfOpen(outHandle);
    CloseIfOpen(errHandle);
    if (!ok) {
        CloseIfOpen(writeEnd);
        errno = ErrnoOfWindowsError(failure);
        return false;
    }
    CloseHandle(started.hThread);
    // The process handle is kept in pid and closed when the child is waited for or stopped.
    pid = reinterpret_cast<intptr_t>(started.hProcess);
    input = in == kPipeInput ? reinterpret_cast<intptr_t>(writeEnd) : -1;
    return true;
}

bool ChildProcess::Write(const void* data, size_t size)
{
    if (input < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a DWORD count, so large buffers are written in pieces of at most 1 GiB.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(Handle(input), p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        size -= written;
    }
    return true;
}

void ChildProcess::CloseInput()
{
    if (input >= 0) CloseHandle(Handle(input));
    input = -1;
}

int ChildProcess::Finish()
{
    CloseInput();
    if (pid <= 0) return -1;
    for (;;) {
        const DWORD waited = WaitForSingleObject(Handle(pid), kPollMs);
        if (waited == WAIT_OBJECT_0) {
            DWORD code = 0;
            const bool known = GetExitCodeProcess(Handle(pid), &code) != 0;
            // The handle is closed once the exit code has been read; an unreadable code gives -1.
            CloseHandle(Handle(pid));
            pid = -1;
            return known ? static_cast<int>(code) : -1;
        }
        // Any result other than a timeout, such as WAIT_FAILED, gives up on the child and closes
        // its handle.
        if (waited != WAIT_TIMEOUT) {
            CloseHandle(Handle(pid));
            pid = -1;
            return -1;
        }
        if (Interrupted()) {
            Stop();
            return -1;
        }
    }
}

void ChildProcess::Stop()
{
    CloseInput();
    if (pid <= 0) return;
    // Exit code 1. The wait that follows makes sure the process is gone before its handle is
    // closed.
    TerminateProcess(Handle(pid), 1);
    WaitForSingleObject(Handle(pid), INFINITE);
    CloseHandle(Handle(pid));
    pid = -1;
}
