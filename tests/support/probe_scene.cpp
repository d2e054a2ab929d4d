#include "tests/support/probe_scene.h"

#include <time.h>

std::vector<ProbeCall>& ProbeRenders()
{
    static std::vector<ProbeCall> calls;
    return calls;
}

std::vector<ProbeCall>& ProbeSkips()
{
    static std::vector<ProbeCall> calls;
    return calls;
}

Scene* CreateProbeScene() { return new ProbeScene(); }

int32_t ProbeScene::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    ++inits;
    return initResult;
}

int32_t ProbeScene::Render(int32_t time)
{
    ProbeRenders().push_back({id, time, frameDelta, width, height, left, bottom});
    if (hideOnRender) hideOnRender->visible = false;
    if (renderSleepMs > 0) {
        timespec ts = {0, renderSleepMs * 1000000L};
        nanosleep(&ts, nullptr);
    }
    return 1;
}

int32_t ProbeScene::SetupFloat(const char* n, float v) { return IgnoreParameter(n, v); }
int32_t ProbeScene::SetupString(const char* n, const char* v) { return IgnoreParameter(n, v); }
int32_t ProbeScene::CommandFloat(const char* n, float v)
{
    ++floatCommands;
    lastFloatCommand = v;
    return IgnoreParameter(n, v);
}
int32_t ProbeScene::CommandString(const char* n, const char* v) { return IgnoreParameter(n, v); }
void ProbeScene::Release() { ReleaseNothing(); }
void ProbeScene::SkipFrame(int32_t time)
{
    ProbeSkips().push_back({id, time, frameDelta, width, height, left, bottom});
}
