/*
 * Keeps file-level tables of capability switches and per-unit 2D texture binds, and lets a call
 * through to GL, by way of the swappable Calls table, only when the record says the state would
 * change. The capability table grows on first use of each capability. The active unit and each
 * unit's texture start at -1, which matches no unit or texture, so the first switch of each always
 * reaches GL. Reset empties the record, and it must follow any change of GL state made outside the
 * cache.
 */
#include "platform/gl_state_cache.h"

namespace GLStateCache {
namespace {

struct Capability {
    int32_t cap;
    int32_t enabled;
};

const GLenum kUnitNames[8] = {
    GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB,
    GL_TEXTURE0_ARB, GL_TEXTURE1_ARB, GL_TEXTURE2_ARB, GL_TEXTURE3_ARB,
};

void RealEnable(GLenum cap) { glEnable(cap); }
void RealDisable(GLenum cap) { glDisable(cap); }
void RealBindTexture(GLenum target, GLuint texture) { glBindTexture(target, texture); }

Capability g_caps[kCapabilities];
int g_capCount = 0;
int32_t g_currentUnit = -1;
int64_t g_bound[kUnits] = {-1, -1, -1, -1};
Calls g_calls = {RealEnable, RealDisable, RealBindTexture, nullptr};

// Past the table's 255 entries a capability is passed straight to GL,
// unrecorded: correct, only without the saving.
void Switch(GLenum cap, int32_t enabled)
{
    for (int i = 0; i < g_capCount; ++i) {
        if (g_caps[i].cap != static_cast<int32_t>(cap)) continue;
        // Already recorded in that state, so GL is not called.
        if (g_caps[i].enabled == enabled) return;
        g_caps[i].enabled = enabled;
        (enabled ? g_calls.enable : g_calls.disable)(cap);
        return;
    }
    if (g_capCount < kCapabilities) {
        g_caps[g_capCount].cap = static_cast<int32_t>(cap);
        g_caps[g_capCount].enabled = enabled;
        g_capCount++;
    }
    (enabled ? g_calls.enable : g_calls.disable)(cap);
}

void BindRecorded(int32_t unit, GLuint texture)
{
    // The texture id is widened to 64 bits so that the -1 of an unknown binding differs from every
    // GLuint.
    if (g_bound[unit] != static_cast<int64_t>(texture)) {
        g_calls.bindTexture(GL_TEXTURE_2D, texture);
        g_bound[unit] = texture;
    }
}

}  // namespace

void Reset()
{
    g_capCount = 0;
    for (int i = 0; i < kUnits; ++i)
        g_bound[i] = -1;
    g_currentUnit = -1;
}

void Enable(GLenum cap) { Switch(cap, 1); }
void Disable(GLenum cap) { Switch(cap, 0); }

void BindOnUnit(int32_t unit, GLuint texture)
{
    // Units outside 0 to 3 are ignored: there is no unit switch and no bind.
    if (unit < 0 || unit >= kUnits) return;
    if (unit != g_currentUnit) {
        if (g_calls.activeTexture) g_calls.activeTexture(kUnitNames[unit]);
        g_currentUnit = unit;
    }
    BindRecorded(unit, texture);
}

void BindForUpload(GLuint texture)
{
    // Uploads always go through unit 0, switching to it only when another unit, or none, is
    // recorded as active.
    if (g_currentUnit != 0) {
        if (g_calls.activeTexture) g_calls.activeTexture(GL_TEXTURE0_ARB);
        g_currentUnit = 0;
    }
    BindRecorded(0, texture);
}

void SetActiveTextureEntry(ActiveTextureFn fn) { g_calls.activeTexture = fn; }
Calls& Entries() { return g_calls; }
int CapabilityCount() { return g_capCount; }
int32_t CurrentUnit() { return g_currentUnit; }
int64_t BoundTexture(int32_t unit) { return (unit >= 0 && unit < kUnits) ? g_bound[unit] : -1; }

}  // namespace GLStateCache
