/*
 * A test scene that records what the engine does to it. Inits and parameter calls go into the
 * scene's own `calls` list as short text, and float values also go into `values`. Each render or
 * skipped frame goes into a process-wide list that every probe shares, tagged with the probe's id.
 * Render can also hide another scene and sleep to make a frame slow.
 */
#include "tests/support/probe_scene.h"

#include <time.h>

#include <cstdio>

namespace {

std::string FloatText(float v)
{
    char text[64];
    // %g gives short text: 0.5 stays 0.5, and 1000000 becomes 1e+06.
    snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Every kind prefix is three characters: two letters and a space.
bool Starts(const std::string& call, const char* kind) { return call.compare(0, 3, kind) == 0; }

}  // namespace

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
    calls.push_back("init " + std::to_string(first));
    // Only the call with first == 0 returns initResult; any other returns 0.
    return first == 0 ? initResult : 0;
}

int32_t ProbeScene::Render(int32_t time)
{
    ProbeRenders().push_back({id, time, frameDelta, width, height, left, bottom});
    if (hideOnRender) hideOnRender->visible = false;
    if (renderSleepMs > 0) {
        // Keep renderSleepMs below 1000, since the nanoseconds field must stay under one second.
        timespec ts = {0, renderSleepMs * 1000000L};
        nanosleep(&ts, nullptr);
    }
    return 1;
}

int32_t ProbeScene::SetupFloat(const char* n, float v)
{
    calls.push_back(std::string("SF ") + n + " " + FloatText(v));
    values.push_back(v);
    return IgnoreParameter(n, v);
}

int32_t ProbeScene::SetupString(const char* n, const char* v)
{
    calls.push_back(std::string("SS ") + n + " " + v);
    return IgnoreParameter(n, v);
}

int32_t ProbeScene::CommandFloat(const char* n, float v)
{
    calls.push_back(std::string("CF ") + n + " " + FloatText(v));
    values.push_back(v);
    return IgnoreParameter(n, v);
}

int32_t ProbeScene::CommandString(const char* n, const char* v)
{
    calls.push_back(std::string("CS ") + n + " " + v);
    return IgnoreParameter(n, v);
}

void ProbeScene::Release() { ReleaseNothing(); }

void ProbeScene::SkipFrame(int32_t time)
{
    ProbeSkips().push_back({id, time, frameDelta, width, height, left, bottom});
}

int ProbeScene::Inits() const
{
    int n = 0;
    for (const std::string& call : calls)
        n += call == "init 0";
    return n;
}

int ProbeScene::FloatCommands() const
{
    int n = 0;
    for (const std::string& call : calls)
        n += Starts(call, "CF ");
    return n;
}

float ProbeScene::LastFloatCommand() const
{
    float last = 0.0f;
    size_t value = 0;  // `values` holds the SF and CF calls alone
    for (const std::string& call : calls) {
        // `values` holds one entry per SF or CF call, in call order, so a counter over those calls
        // indexes it. For SF 1, CF 2, SF 3, the CF sits at index 1 and the result is 2. With no CF
        // calls the result is 0.
        if (Starts(call, "CF ")) last = values[value];
        if (Starts(call, "CF ") || Starts(call, "SF ")) ++value;
    }
    return last;
}
