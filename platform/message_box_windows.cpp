// Windows' own message box, as the player was made to show.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/system_message_box.h"

namespace {

// The texts are UTF-8 (scripts and messages); one that is not goes as it is.
bool Wide(const char* text, std::wstring* out)
{
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (n <= 0) return false;
    out->assign(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &(*out)[0], n);
    return true;
}

}  // namespace

MessageAnswer ShowSystemMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    UINT flags = buttons == kButtonsYesNo ? MB_YESNO : MB_OK;
    flags |= icon == kIconError ? MB_ICONERROR : icon == kIconInformation ? MB_ICONINFORMATION : MB_ICONEXCLAMATION;
    // Above the demo's window, which may fill the screen.
    flags |= MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
    std::wstring wideCaption;
    std::wstring wideText;
    int pressed = 0;
    if (Wide(caption ? caption : "", &wideCaption) && Wide(text ? text : "", &wideText)) {
        pressed = MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), flags);
    } else {
        pressed = MessageBoxA(nullptr, text ? text : "", caption ? caption : "", flags);
    }
    if (pressed == 0) {
        // No box could be shown: fall back to standard error.
        fprintf(stderr, "%s: %s\n", caption, text);
        return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
    }
    return pressed == IDYES ? kAnswerYes : pressed == IDNO ? kAnswerNo : kAnswerOk;
}
