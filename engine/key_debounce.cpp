#include "engine/key_debounce.h"

// The difference is taken in 32 bits, so it stays right when `now` wraps.
bool KeyDebounce::DebounceKey(int32_t key, int32_t now)
{
    if (key == lastKey && static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(nextAllowed)) < 0)
        return false;
    lastKey = key;
    nextAllowed = static_cast<int32_t>(static_cast<uint32_t>(now) + kInterval);
    return true;
}
