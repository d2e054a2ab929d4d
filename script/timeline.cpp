/*
 * Drives scene state straight from a compiled script at a given clock time, writing visibility,
 * layer, time offset and command or setup values into each record's scene. Because a finished
 * slide or fired event keeps its done flag, moving the clock back undoes nothing and replays
 * nothing.
 */
#include "script/timeline.h"

#include "base/int32_range.h"
#include "core/scene.h"
#include "script/script.h"

namespace {

void Fire(Event* e)
{
    Scene* scene = e->scene;
    switch (e->kind) {
        case ShowScene:
            scene->visible = true;
            scene->layer = TruncateToInt32(e->value);
            break;
        case HideScene:
            scene->visible = false;
            break;
        case CommandText:
            scene->CommandString(e->name, e->text);
            break;
        case CommandValue:
            scene->CommandFloat(e->name, e->value);
            break;
        case SetupText:
            scene->SetupString(e->name, e->text);
            break;
        case SetupValue:
            scene->SetupFloat(e->name, e->value);
            break;
        case SetSceneTime:
            // The offset is the event's value less its time, taken in 64 bits before saturating: a
            // value of 0 at time 5000 gives -5000.
            scene->timeOffset = SaturateToInt32(static_cast<int64_t>(TruncateToInt32(e->value)) - e->time);
            break;
        default:
            break;
    }
}

}  // namespace

Timeline::Timeline(Script* s) : script(s) {}

void Timeline::Advance(int32_t time)
{
    if (!script) return;
    for (int32_t i = 0; i < script->slideCount; ++i) {
        Slide* s = script->slides[i];
        if (s->done || s->startTime > time) continue;
        float v;
        if (time >= s->endTime) {
            // Also covers a zero or negative duration, whose quotient is never used.
            v = s->toValue;
            s->done = true;
        } else {
            // Linear in double: a slide from 0 to 1 over 1000 to 3000 ms sends 0.5 at time 2000.
            double t = static_cast<double>(time) - static_cast<double>(s->startTime);
            double span = static_cast<double>(s->endTime) - static_cast<double>(s->startTime);
            v = static_cast<float>(static_cast<double>(s->fromValue) +
                                   t * (static_cast<double>(s->toValue) - s->fromValue) / span);
        }
        if (s->scene) s->scene->CommandFloat(s->name, v);
    }
    for (int32_t i = 0; i < script->eventCount; ++i) {
        Event* e = script->events[i];
        if (e->done || e->time > time) continue;
        // Marked done before firing, so an event without a scene is consumed all the same.
        e->done = true;
        if (e->scene) Fire(e);
    }
}
