#ifndef QUORVEX_SCRIPT_TIMELINE_H
#define QUORVEX_SCRIPT_TIMELINE_H

#include <cstdint>

class Script;

// Replays a compiled script's slides and events against the demo clock.
// Keeps no state of its own: each record's `done` flag says it is finished.
class Timeline {
public:
    explicit Timeline(Script* script);

    // Sends every running slide's value for `time`, then fires every event
    // due at or before `time` that has not fired yet, both in script order.
    void Advance(int32_t time);

private:
    Script* script;
};

#endif
