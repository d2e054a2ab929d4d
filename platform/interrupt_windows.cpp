// The Windows side of platform/interrupt.h: Ctrl-C and Ctrl-Break at the
// console, and the console window closing, come to a handler of their own.
#include <windows.h>

#include <atomic>

#include "platform/interrupt.h"

namespace {

// The statuses a POSIX shell would show for the same requests, so scripts
// driving the player read them alike on both systems.
const int kInterruptStatus = 130;
const int kTerminateStatus = 143;

std::atomic<int> g_status{0};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    const int status = event == CTRL_C_EVENT ? kInterruptStatus : kTerminateStatus;
    int none = 0;
    // The second request finds the system's own handling: it ends the program.
    if (!g_status.compare_exchange_strong(none, status)) return FALSE;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process once this handler returns; the frame
        // loop gets a moment to end as at the demo's end first.
        Sleep(2000);
    }
    return TRUE;
}

}  // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

bool Interrupted() { return g_status.load() != 0; }

int InterruptExitStatus() { return g_status.load(); }
