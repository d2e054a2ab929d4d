#ifndef QUORVEX_TESTS_SUPPORT_PROBE_SCENE_H
#define QUORVEX_TESTS_SUPPORT_PROBE_SCENE_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/scene.h"

// A scene type for tests that records what is called on it. Its Init and
// parameter calls are noted in order as text: "init 0", "SF name 0.5" (setup
// float), "SS name text", "CF name 0.5" and "CS name text". Every Render and
// SkipFrame goes, with the fields the frame loop set, into ProbeRenders() and
// ProbeSkips(), shared by all probes so that the order between them shows;
// they allocate nothing once reserved, so frames can be counted for
// allocations.
struct ProbeCall {
    int32_t id;
    int32_t time;
    int32_t frameDelta;
    int32_t width;
    int32_t height;
    int32_t left;
    int32_t bottom;
};

class ProbeScene : public Scene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;
    void SkipFrame(int32_t time) override;

    // Init calls with `first` 0 (the ones that set the scene up).
    int Inits() const;
    // CommandFloat calls so far, and the value of the last one (0 if none).
    int FloatCommands() const;
    float LastFloatCommand() const;

    std::vector<std::string> calls;
    std::vector<float> values;      // the float of each SF and CF call, in order
    int32_t initResult = 0;         // what Init with `first` 0 returns
    Scene* hideOnRender = nullptr;  // hidden by this scene's Render
    int renderSleepMs = 0;
};

Scene* CreateProbeScene();
std::vector<ProbeCall>& ProbeRenders();
std::vector<ProbeCall>& ProbeSkips();

#endif
