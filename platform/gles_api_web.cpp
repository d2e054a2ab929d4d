#include <webgl/webgl1.h>

#include "platform/gles_api.h"

// The browser's table: every entry is Emscripten's second name of the WebGL
// call, so the layer's own glEnable & co. and the browser's never meet.
GlesApi BrowserGlesApi()
{
    GlesApi api;
#define QUORVEX_GLES_WEB(member, Name, Ret, Params) api.member = emscripten_gl##Name;
    QUORVEX_GLES_CALLS(QUORVEX_GLES_WEB)
#undef QUORVEX_GLES_WEB
    return api;
}
