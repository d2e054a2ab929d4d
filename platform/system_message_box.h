#ifndef QUORVEX_PLATFORM_SYSTEM_MESSAGE_BOX_H
#define QUORVEX_PLATFORM_SYSTEM_MESSAGE_BOX_H

#include "platform/message_box.h"

// A real modal box of the system's (one side per system), for an interactive
// run. When none can be shown the text goes to standard error and a question
// is answered No.
MessageAnswer ShowSystemMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon);

#endif
