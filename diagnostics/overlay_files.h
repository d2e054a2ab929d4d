#ifndef QUORVEX_DIAGNOSTICS_OVERLAY_FILES_H
#define QUORVEX_DIAGNOSTICS_OVERLAY_FILES_H

#include <cstdint>

// A default overlay file built into the player (generated at build time by
// tools/overlay-assets). A demo's own files of the same names come first.
struct OverlayFile {
    const char* name;
    const unsigned char* bytes;
    uint32_t size;
};

extern const OverlayFile g_builtInOverlayFiles[];
extern const int g_builtInOverlayFileCount;

// The built-in file of that name (compared without regard to case), or null.
const OverlayFile* FindBuiltInOverlayFile(const char* name);

#endif
