#include "tests/support/script_fixture.h"

#include <cstdio>

#include "app/register_scene_types.h"
#include "core/scene_registry.h"

namespace {

std::string FloatText(float v)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

int32_t Probe::Init(int32_t first, FileSystem*)
{
    calls.push_back("init " + std::to_string(first));
    return 0;
}

int32_t Probe::Render(int32_t time)
{
    calls.push_back("render " + std::to_string(time));
    return 1;
}

int32_t Probe::SetupFloat(const char* n, float v)
{
    calls.push_back(std::string("SF ") + n + " " + FloatText(v));
    values.push_back(v);
    return 0;
}

int32_t Probe::SetupString(const char* n, const char* v)
{
    calls.push_back(std::string("SS ") + n + " " + v);
    return 0;
}

int32_t Probe::CommandFloat(const char* n, float v)
{
    calls.push_back(std::string("CF ") + n + " " + FloatText(v));
    values.push_back(v);
    return 0;
}

int32_t Probe::CommandString(const char* n, const char* v)
{
    calls.push_back(std::string("CS ") + n + " " + v);
    return 0;
}

Scene* CreateProbe() { return new Probe(); }

void ScriptTest::SetUp()
{
    ASSERT_TRUE(folder.Made());
    ResetSceneRegistry();
    ResetSceneTable();
    RegisterSceneTypes();
    Register("Probe", CreateProbe);
    savedServer = g_textureServer;
    g_textureServer = &textures;
    found.clear();
    scriptFiles.Open(FileSystem::kModeDirectory, Folder().c_str(), nullptr);
    dataFiles.Open(FileSystem::kModeDirectory, Folder().c_str(), nullptr);
}

void ScriptTest::TearDown()
{
    g_textureServer = savedServer;
    ClearScenes();
    ResetSceneRegistry();
}

void ScriptTest::Write(const std::string& name, const std::string& bytes) const
{
    FILE* f = fopen((Folder() + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void ScriptTest::CompileInto(Script* target, const std::string& text)
{
    Write("script.txt", text);
    ASSERT_TRUE(scriptFiles.reader.Open("script.txt"));
    Note(target->Compile(&scriptFiles.reader, &dataFiles));
}

void ScriptTest::ClearScenes() { ResetSceneTable(); }

std::vector<std::string> ScriptTest::Texts() const
{
    std::vector<std::string> texts;
    for (const ScriptFinding& f : found)
        texts.push_back(ParseErrorText(f));
    return texts;
}

Scene* ScriptTest::Find(const char* name) const { return FindScene(name); }
