#ifndef QUORVEX_PLATFORM_KEYS_H
#define QUORVEX_PLATFORM_KEYS_H

// Key state is indexed by the virtual-key codes the engine knows.
enum VirtualKey {
    kKeySpace = 32,
    kKeyEscape = 27,
    kKeyF12 = 123,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyRight = 39,
    kKeyP = 'P',
    kKeyOpenBracket = 219,
    kKeyCloseBracket = 221,
};

// The virtual-key code of an SDL keycode, or -1 for keys the engine ignores.
int VirtualKeyFromSdl(int sdlKeycode);

#endif
