/*
 * Switches SDL's log, and ALSA's error handler where built with it, between the libraries' own
 * output and sinks that drop everything, and records the choice for LibraryMessagesShown.
 */
#include "platform/library_messages.h"

#include <SDL.h>

#ifdef QUORVEX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

bool g_shown = false;
SDL_LogOutputFunction g_sdlDefault = nullptr;
void* g_sdlDefaultData = nullptr;

void DropSdlMessage(void*, int, SDL_LogPriority, const char*) {}

#ifdef QUORVEX_HAVE_ALSA
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void SetLibraryMessages(bool shown)
{
    g_shown = shown;
    // SDL's own output function is saved once, before anything replaces it, so showing messages
    // again can restore it.
    if (!g_sdlDefault) SDL_LogGetOutputFunction(&g_sdlDefault, &g_sdlDefaultData);
    if (shown) {
        SDL_LogSetOutputFunction(g_sdlDefault, g_sdlDefaultData);
    } else {
        SDL_LogSetOutputFunction(DropSdlMessage, nullptr);
    }
#ifdef QUORVEX_HAVE_ALSA
    // SDL opens the same libasound, so its configuration errors pass here.
    snd_lib_error_set_handler(shown ? nullptr : DropAlsaMessage);
#endif
}

bool LibraryMessagesShown() { return g_shown; }
