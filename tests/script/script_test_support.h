#ifndef QUORVEX_TESTS_SCRIPT_SCRIPT_TEST_SUPPORT_H
#define QUORVEX_TESTS_SCRIPT_SCRIPT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene.h"
#include "data/file_system.h"
#include "script/script.h"
#include "textures/texture_server.h"

// Every box shown while a ScriptTest runs, as "CAPTION|text".
std::vector<std::string>& RecordedBoxes();

// A scene type that notes every parameter call, as "SF name 0.5" (setup
// float), "SS name text", "CF name 0.5" and "CS name text", plus its Init
// and Render calls ("init", "render 16").
class Probe : public Scene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override {}

    std::vector<std::string> calls;
    std::vector<float> values;  // the float of each SF/CF call, in order
};
Scene* CreateProbe();

// A scratch directory that is removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return path; }  // ends with '/'
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path;
};

// Fresh registry (the player's types plus "Probe"), empty scene table, a
// texture server and a box recorder for every test.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` as script.txt and compiles it as the player does, with a
    // data FileSystem over the same scratch directory.
    void CompileText(const std::string& text) { CompileInto(&script, text); }
    void CompileInto(Script* target, const std::string& text);
    // Deletes every declared scene and empties the table.
    void ClearScenes();

    std::vector<std::string> Texts() const;  // the recorded boxes' texts
    Scene* Find(const char* name) const;

    ScratchDir dir;
    TextureServer textures;
    TextureServer* savedServer = nullptr;
    Script script;
    FileSystem scriptFiles;
    FileSystem dataFiles;
};

#endif
