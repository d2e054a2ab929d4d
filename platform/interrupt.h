#ifndef QUORVEX_PLATFORM_INTERRUPT_H
#define QUORVEX_PLATFORM_INTERRUPT_H

// A request from outside to stop: Ctrl-C at the terminal, or the system
// asking the program to end. Once caught it is only noted; the frame loop
// reads the note, ends as at the demo's end, and the program closes what it
// was writing and exits with InterruptExitStatus(). A second request ends
// the program at once, for when the first one's tidying up is not wanted.
//
// Catches them for the rest of the run (a request that was ignored when the
// program started, as in a background job, stays ignored). Call once, before
// the window and the sound start.
void CatchInterrupts();

// True once a request has come.
bool Interrupted();

// The status a program stopped this way conventionally exits with (130 for
// Ctrl-C, 143 for a request to terminate); 0 when none came.
int InterruptExitStatus();

#endif
