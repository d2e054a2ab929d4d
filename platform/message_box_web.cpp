// A page shows a box as a line of its own (Module.showMessage, where the page
// gives one) and on the console; nothing blocks the page's one thread, and a
// question is answered No, as where no box can be shown.
#include <emscripten.h>

#include <cstdio>

#include "platform/system_message_box.h"

EM_JS(void, ShowOnPage, (const char* caption, const char* text, int error), {
    var show = Module['showMessage'];
    if (typeof show == 'function') show(UTF8ToString(caption), UTF8ToString(text), error != 0);
});

MessageAnswer ShowSystemMessageBox(const char* caption, const char* text, MessageButtons buttons, MessageIcon icon)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    ShowOnPage(caption ? caption : "", text ? text : "", icon == kIconInformation ? 0 : 1);
    return buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
}
