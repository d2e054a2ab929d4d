// A page gets no signals: closing the tab ends it, and nothing is left to tidy.
#include "platform/interrupt.h"

void CatchInterrupts() {}

bool Interrupted() { return false; }

int InterruptExitStatus() { return 0; }
