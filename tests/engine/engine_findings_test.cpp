// The compiler's findings in a run: boxes with the words and in the order a
// normal run has always shown them, or only returned when a check or live
// editing prints them instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

namespace {

class EngineFindings : public EngineFixture {
protected:
    void TearDown() override
    {
        for (const char* name : {"script.txt", "bad.tga"})
            unlink((folder + name).c_str());
        EngineFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(folder + name, std::ios::binary);
        out << bytes;
    }
    // A script with three faulty lines; the texture of the second is a TGA
    // whose reader shows a box of its own.
    void WriteFaultyDemo()
    {
        Write("script.txt",
              "windowsize 64 48\r\nduration 1000\r\nwindowtitle Demo\r\n"
              "loadtexture \"bad.tga\" \"t\" yes no no\r\nshow 0 nobody 1\r\n");
        std::string tga(18, '\0');
        tga[2] = 2;    // uncompressed true colour
        tga[16] = 24;  // but 0 by 0 pixels
        Write("bad.tga", tga);
    }
    static std::vector<std::string> Lines(const ScriptFindings& found)
    {
        std::vector<std::string> lines;
        for (const ScriptFinding& f : found)
            lines.push_back(std::to_string(f.line) + ": " + f.text);
        return lines;
    }
};

TEST_F(EngineFindings, ANormalRunShowsEachFindingInItsBoxAtOnceAndReturnsThemAll)
{
    WriteFaultyDemo();
    scriptFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    dataFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    musicFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    const ScriptFindings found = engine->Setup(&scriptFiles, "script.txt", &dataFiles, &musicFiles);
    ASSERT_TRUE(engine->HasWindow());
    // The reader's own box comes between, where it always came.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Script Parse Error: Error, line 3: Expected STRING parameter 0 (Demo)",
                           "ERROR: TGALoader: Invalid texture information",
                           "Script Parse Error: Error, line 4: Texture format unknown (bad.tga)",
                           "Script Parse Error: Error, line 5: EFFECT nobody not declared",
                       }));
    for (const MessageBoxCapture::Box& b : boxes.Boxes()) {
        EXPECT_EQ(b.buttons, kButtonsOk);
        EXPECT_EQ(b.icon, kIconExclamation);
    }
    EXPECT_EQ(Lines(found),
              (std::vector<std::string>{"3: Expected STRING parameter 0 (Demo)", "4: Texture format unknown (bad.tga)",
                                        "5: EFFECT nobody not declared"}));
}

TEST_F(EngineFindings, WithBoxesOffTheFindingsAreOnlyReturned)
{
    WriteFaultyDemo();
    engine->ShowFindingsInBoxes(false);
    scriptFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    dataFiles.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    const ScriptFindings found = engine->CompileScript(&scriptFiles, "script.txt", &dataFiles);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"ERROR: TGALoader: Invalid texture information"}));
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(engine->CompiledScript().duration, 1000);
}

}  // namespace
