#ifndef QUORVEX_TESTS_SUPPORT_SCRIPT_FIXTURE_H
#define QUORVEX_TESTS_SUPPORT_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene.h"
#include "data/file_system.h"
#include "script/script.h"
#include "tests/support/probe_scene.h"
#include "tests/support/temp_folder.h"
#include "textures/texture_server.h"

// Fresh registry (the player's types plus "Probe", a ProbeScene), empty
// scene table and a texture server for every test; the script and the files
// it names are in a folder of the test's own. The compiler's findings are
// kept in `found`.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the test's folder.
    void Write(const std::string& name, const std::string& bytes) const;
    // The test's folder, ending with '/'.
    std::string Folder() const { return folder.Path() + "/"; }

    // Writes `text` as script.txt and compiles it as the player does, with a
    // data FileSystem over the same folder.
    void CompileText(const std::string& text) { CompileInto(&script, text); }
    void CompileInto(Script* target, const std::string& text);
    // Keeps what a compilation returned.
    void Note(const ScriptFindings& findings) { found.insert(found.end(), findings.begin(), findings.end()); }
    // Deletes every declared scene and empties the table.
    void ClearScenes();

    // The texts of the boxes a normal run shows for `found`.
    std::vector<std::string> Texts() const;
    Scene* Find(const char* name) const;

    TempFolder folder{"quorvex-script"};
    TextureServer textures;
    TextureServer* savedServer = nullptr;
    Script script;
    ScriptFindings found;
    FileSystem scriptFiles;
    FileSystem dataFiles;
};

#endif
