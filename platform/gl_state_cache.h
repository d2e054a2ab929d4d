#ifndef QUORVEX_PLATFORM_GL_STATE_CACHE_H
#define QUORVEX_PLATFORM_GL_STATE_CACHE_H

#include <cstdint>

#include "platform/gl.h"

// A process-wide record of a few pieces of GL state, so capability switches
// and texture binds reach GL only when the state really changes.
namespace GLStateCache {

enum { kCapabilities = 255, kUnits = 4 };

void Reset();
void Enable(GLenum cap);
void Disable(GLenum cap);
void BindOnUnit(int32_t unit, GLuint texture);
void BindForUpload(GLuint texture);

// Set by the window once the multitexture extension is found.
void SetActiveTextureEntry(ActiveTextureFn fn);

// The GL entry points the cache calls; tests swap them for counters.
struct Calls {
    void (*enable)(GLenum);
    void (*disable)(GLenum);
    void (*bindTexture)(GLenum, GLuint);
    ActiveTextureFn activeTexture;
};
Calls& Entries();

// For tests and the overlay's bookkeeping.
int CapabilityCount();
int32_t CurrentUnit();
int64_t BoundTexture(int32_t unit);

}  // namespace GLStateCache

#endif
