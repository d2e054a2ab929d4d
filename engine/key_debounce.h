#ifndef QUORVEX_ENGINE_KEY_DEBOUNCE_H
#define QUORVEX_ENGINE_KEY_DEBOUNCE_H

#include <cstdint>

// Turns keys that read as down for as long as they are held into presses:
// one state shared by all keys, so a key acts at most once per 300 ms unless
// another key came between, and holding a key repeats it every 300 ms.
class KeyDebounce {
public:
    enum { kInterval = 300 };

    // True when a press of `key` at `now` (milliseconds) is to be acted on.
    bool DebounceKey(int32_t key, int32_t now);

private:
    int32_t lastKey = -1;  // none yet
    int32_t nextAllowed = -kInterval;
};

// The frame loop's keys (F12, space) share one process-wide state, set up
// before the program's entry runs.
extern KeyDebounce g_keyDebounce;
bool DebounceKey(int32_t key, int32_t now);
// Back to the state of a new process: for tests, which play several demos
// in one process.
void ResetKeyDebounce();

#endif
