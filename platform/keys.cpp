/*
 * Translates SDL keycodes into the virtual-key numbers that index the engine's key state, and
 * returns -1 for every other key.
 */
#include "platform/keys.h"

#include <SDL.h>

int VirtualKeyFromSdl(int key)
{
    // SDL gives letters as lowercase ASCII. They become uppercase, so 'p' (112) turns into 'P'
    // (80), matching kKeyP, instead of colliding with F1's 112.
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    if (key >= '0' && key <= '9') return key;
    // F1 to F12 are consecutive SDL keycodes, so F12 lands on 123, kKeyF12.
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE:
            return 27;
        case SDLK_SPACE:
            return 32;
        case SDLK_RETURN:
            return 13;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_LEFT:
            return 37;
        case SDLK_UP:
            return 38;
        case SDLK_RIGHT:
            return 39;
        case SDLK_DOWN:
            return 40;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_HOME:
            return 36;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 17;
        default:
            return -1;
    }
}
