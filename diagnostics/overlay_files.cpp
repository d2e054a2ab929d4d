/*
 * Linear scan of the built-in overlay table for a name; a null name or no match returns null.
 */
#include "diagnostics/overlay_files.h"

#include "base/name.h"

const OverlayFile* FindBuiltInOverlayFile(const char* name)
{
    if (!name) return nullptr;
    for (int i = 0; i < g_builtInOverlayFileCount; ++i) {
        if (SameName(g_builtInOverlayFiles[i].name, name)) return &g_builtInOverlayFiles[i];
    }
    return nullptr;
}
