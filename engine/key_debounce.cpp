/*
 * Accepts a press unless it repeats the last accepted key before 300 ms have passed; each accepted
 * press starts a new wait.
 */
#include "engine/key_debounce.h"

#include "base/int32_range.h"

bool KeyDebounce::DebounceKey(int32_t key, int32_t now)
{
    if (key == lastKey && WrappingDifference(now, nextAllowed) < 0) return false;
    lastKey = key;
    nextAllowed = WrappingSum(now, kInterval);
    return true;
}

KeyDebounce g_keyDebounce;

bool DebounceKey(int32_t key, int32_t now) { return g_keyDebounce.DebounceKey(key, now); }

void ResetKeyDebounce() { g_keyDebounce = KeyDebounce(); }
