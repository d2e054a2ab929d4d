#include "platform/interrupt.h"

#if !defined(_WIN32)

#include <SDL.h>
#include <signal.h>

#include <csignal>

namespace {

const int kCaught[] = {SIGINT, SIGTERM};

volatile std::sig_atomic_t g_signal = 0;

void Default(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

extern "C" void OnSignal(int signal)
{
    g_signal = signal;
    // The next request finds the system's own handling: it ends the program.
    for (int s : kCaught)
        Default(s);
}

}  // namespace

void CatchInterrupts()
{
    // SDL would otherwise turn the requests into a quit event of its own
    // where no handler of ours is in place yet.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (int s : kCaught) {
        struct sigaction before = {};
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (int other : kCaught)
            sigaddset(&action.sa_mask, other);
        // Reads and writes under way go on; the frame loop notices the note.
        action.sa_flags = SA_RESTART;
        sigaction(s, &action, nullptr);
    }
}

bool Interrupted() { return g_signal != 0; }

int InterruptExitStatus() { return g_signal != 0 ? 128 + g_signal : 0; }

#endif
