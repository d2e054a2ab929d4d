#ifndef QUORVEX_TESTS_SUPPORT_PROBE_SCENE_H
#define QUORVEX_TESTS_SUPPORT_PROBE_SCENE_H

#include <cstdint>
#include <vector>

#include "core/scene.h"

// A scene type for tests: records every call it gets.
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

    int inits = 0;
    int32_t initResult = 0;         // what Init returns
    Scene* hideOnRender = nullptr;  // hidden by this scene's Render
    int renderSleepMs = 0;
    int floatCommands = 0;          // CommandFloat calls so far
    float lastFloatCommand = 0.0f;  // the value of the last one
};

Scene* CreateProbeScene();
std::vector<ProbeCall>& ProbeRenders();
std::vector<ProbeCall>& ProbeSkips();

#endif
