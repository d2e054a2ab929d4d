/*
 * SetUp rebuilds the global state in order: it resets the registry, registers the player's types
 * and "Probe", empties the scene table, and swaps the test's own TextureServer in for the global
 * one, which is saved for TearDown to restore. Both FileSystems are opened over the test's folder,
 * so a script written there finds its data files beside it.
 */
#include "tests/support/script_fixture.h"

#include <cstdio>

#include "app/register_scene_types.h"
#include "core/scene_registry.h"

void ScriptTest::SetUp()
{
    // If the folder is missing, Folder() would be just "/", so setup stops here.
    ASSERT_TRUE(folder.Made());
    ResetSceneRegistry();
    ResetSceneTable();
    RegisterSceneTypes();
    Register("Probe", CreateProbeScene);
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
    // Note appends, so the findings of several compilations in one test pile up in `found`.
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
