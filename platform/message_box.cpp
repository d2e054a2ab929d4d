#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>

namespace {
MessageBoxMode g_mode = kMessageBoxInteractive;
MessageBoxCapture* g_capture = nullptr;

MessageAnswer ShowSdlBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    Uint32 flags = icon == kIconError         ? SDL_MESSAGEBOX_ERROR
                   : icon == kIconInformation ? SDL_MESSAGEBOX_INFORMATION
                                              : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerOk, "OK"},
    };
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kAnswerYes, "Yes"},
    };
    SDL_MessageBoxData data = {};
    data.flags = flags;
    data.title = caption;
    data.message = text;
    data.numbuttons = buttons == kButtonsYesNo ? 2 : 1;
    data.buttons = buttons == kButtonsYesNo ? yesNo : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
        // No box could be shown: fall back to standard error.
        fprintf(stderr, "%s: %s\n", caption, text);
        return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
    }
    return static_cast<MessageAnswer>(pressed);
}
}  // namespace

MessageAnswer ShowMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    if (g_capture) {
        g_capture->boxes.push_back({caption ? caption : "", text ? text : "", buttons, icon});
        return buttons == kButtonsYesNo ? g_capture->answer : kAnswerOk;
    }
    if (g_mode == kMessageBoxNonInteractive) {
        fprintf(stderr, "%s: %s\n", caption, text);
        fflush(stderr);
        return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
    }
    return ShowSdlBox(caption, text, buttons, icon);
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
    for (MessageBoxCapture* c = g_capture; c; c = c->previous) {
        if (c->previous == this) {
            c->previous = previous;
            return;
        }
    }
}
