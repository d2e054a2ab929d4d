#include "script/timeline.h"

#include <cmath>

#include "core/scene.h"
#include "script/script.h"

namespace {

// Truncation toward zero, held inside 32 bits (a float made from INT32_MAX
// rounds up to 2^31, which no int32_t holds).
int32_t TruncateToInt32(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t Difference(int32_t a, int32_t b)
{
    int64_t d = static_cast<int64_t>(a) - b;
    if (d > INT32_MAX) return INT32_MAX;
    if (d < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(d);
}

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
            scene->timeOffset = Difference(TruncateToInt32(e->value), e->time);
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
        e->done = true;
        if (e->scene) Fire(e);
    }
}
