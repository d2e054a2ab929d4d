// The desktop's own boxes through SDL: on X11 and Wayland alike.
#include <SDL.h>

#include <cstdio>

#include "platform/system_message_box.h"

MessageAnswer ShowSystemMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    // Anything that is neither error nor information, so exclamation, shows with SDL's warning
    // icon.
    Uint32 flags = icon == kIconError         ? SDL_MESSAGEBOX_ERROR
                   : icon == kIconInformation ? SDL_MESSAGEBOX_INFORMATION
                                              : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kAnswerOk, "OK"},
    };
    // No comes first and is Escape's default, so dismissing the question answers No. Each button's
    // id is the MessageAnswer value it stands for, which the final cast turns back into an answer.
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
    // A negative id means the box closed without any button being chosen.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
        // No box could be shown: fall back to standard error.
        fprintf(stderr, "%s: %s\n", caption, text);
        return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
    }
    return static_cast<MessageAnswer>(pressed);
}
