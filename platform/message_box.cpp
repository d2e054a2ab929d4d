/*
 * Each box goes to the newest live MessageBoxCapture if there is one, else to standard error in
 * non-interactive mode, else to the platform's own box. Captures chain through their previous
 * pointers, with g_capture at the head.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/system_message_box.h"

namespace {
MessageBoxMode g_mode = kMessageBoxInteractive;
MessageBoxCapture* g_capture = nullptr;

}  // namespace

MessageAnswer ShowMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    if (g_capture) {
        g_capture->boxes.push_back({caption ? caption : "", text ? text : "", buttons, icon});
        // Only a yes/no question takes the capture's preset answer; an OK box reports kAnswerOk.
        return buttons == kButtonsYesNo ? g_capture->answer : kAnswerOk;
    }
    if (g_mode == kMessageBoxNonInteractive) {
        fprintf(stderr, "%s: %s\n", caption, text);
        fflush(stderr);
        return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
    }
    return ShowSystemMessageBox(caption, text, buttons, icon);
}

void SetMessageBoxMode(MessageBoxMode mode) { g_mode = mode; }
MessageBoxMode GetMessageBoxMode() { return g_mode; }

MessageBoxCapture::MessageBoxCapture(MessageAnswer a) : answer(a), previous(g_capture) { g_capture = this; }

MessageBoxCapture::~MessageBoxCapture()
{
    // Captures end in the reverse order of their making; one that ends out
    // of turn is taken out of the chain all the same.
    if (g_capture == this) {
        g_capture = previous;
        return;
    }
    // Out of turn: walk from the head to the capture made just after this one and link it past
    // this one.
    for (MessageBoxCapture* c = g_capture; c; c = c->previous) {
        if (c->previous == this) {
            c->previous = previous;
            return;
        }
    }
}
