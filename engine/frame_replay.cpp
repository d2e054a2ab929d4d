// How live editing reaches a time: by the frames a capture from the script's
// start would draw before it, stepped without drawing.
#include "core/scene.h"
#include "core/scene_registry.h"
#include "engine/capture_rate.h"
#include "engine/engine.h"

// Each frame is stepped as DrawFrame steps it: the draw list, then the
// timeline, then every scene still visible, with its frame delta and size,
// through SkipFrame in place of Render.
void Engine::ReplayFramesBefore(int32_t time)
{
    const int64_t from = script->start;
    for (int64_t n = 0;; ++n) {
        const int64_t t = from + n * 1000 / kDefaultCaptureFps;
        if (t >= time) break;
        const int32_t now = static_cast<int32_t>(t);
        BuildDrawList();
        timeline->Advance(now);
        for (int32_t i = 0; i < drawCount; ++i) {
            Scene* scene = drawList[i].scene;
            if (!scene->visible) continue;
            scene->frameDelta = now - previousFrameTime;
            GivePicture(scene);
            scene->SkipFrame(scene->timeOffset + now);
        }
        previousFrameTime = now;
    }
}
