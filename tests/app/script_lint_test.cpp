/*
 * Tests the script checker: LintScript reads a script's bytes and returns findings, each a line
 * number and a text, and with a file source it also checks that the files the script and its
 * declared types need are present. A fixture fills the registry with seven real type names built
 * by a probe factory, so parameter rows are real but no GL runs, and opens a fresh temp folder as
 * the file source. Findings are flattened to "line: text" strings so a whole case compares in one
 * equality.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/script_lint.h"
#include "core/scene_registry.h"
#include "data/file_system.h"
#include "tests/support/player_run.h"
#include "tests/support/probe_scene.h"

namespace {

// The registry holds a few real type names (their parameter rows are the
// ones the player uses) made by a probe, so no GL is needed.
class ScriptLint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        // This registration order is the order in which findings list the scene types.
        for (const char* type :
             {"Clear", "FxRenderTexture", "TorusRing", "CubeScene", "GreetsQuad", "HelixScene", "Quad"})
            Register(type, CreateProbeScene);
        folder = MakeTempFolder() + "/";
        // Opening the folder as a directory source lets the file checks look for names inside it.
        files.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    }
    void TearDown() override { ResetSceneRegistry(); }

    std::vector<std::string> Lint(const std::string& script, bool withFiles = false)
    {
        // Files are passed only when asked for; otherwise the checker sees the text alone.
        std::vector<ScriptFinding> found =
            LintScript(reinterpret_cast<const unsigned char*>(script.data()), static_cast<uint32_t>(script.size()),
                       withFiles ? &files : nullptr, "the folder");
        std::vector<std::string> out;
        out.reserve(found.size());
        for (const ScriptFinding& f : found)
            out.push_back(std::to_string(f.line) + ": " + f.text);
        return out;
    }

    std::string folder;
    FileSystem files;
};

using Lines = std::vector<std::string>;

const char kHead[] = "declare \"Quad\" \"q\"\nloadtexture \"a.png\" \"logo\" yes no no\n";

TEST_F(ScriptLint, EachMistakeAtItsLine)
{
    // An empty expected list means the body must pass without findings; otherwise every finding,
    // in order, must match.
    struct Case {
        std::string body;  // from line 3, after kHead
        Lines expected;
    } cases[] = {
        {"show 0 q 1\nsetup q \"texture\" \"logo\"\nslide 0 q \"alpha\" 0 1 100 # fade in\n", {}},
        {"hdie 0 q\n", {"3: unknown keyword \"hdie\" (did you mean \"hide\"?); the line is ignored"}},
        {"frobnicate 1\n", {"3: unknown keyword \"frobnicate\"; the line is ignored"}},
        {"hide\n", {"3: \"hide\" without parameters; the line is ignored"}},
        {"show\t0 q 1\n", {"3: a tab does not separate parameters: write a space after \"show\"; the line is ignored"}},
        {"declare \"Quadd\" \"x\"\n",
         {"3: the scene types are Clear, FxRenderTexture, TorusRing, CubeScene, GreetsQuad, HelixScene, Quad; did you "
          "mean \"Quad\"?"}},
        {"declare \"Blob\" \"x\"\nsetup x \"alpha\" 1\n",
         {"3: the scene types are Clear, FxRenderTexture, TorusRing, CubeScene, GreetsQuad, HelixScene, Quad"}},
        {"setup q \"alpah\" 1\n", {"3: Quad has no parameter \"alpah\", did you mean \"alpha\"?"}},
        {"command 5 q \"zoom\" 1\n",
         {"3: Quad has no parameter \"zoom\"; its parameters are texture, aspectRatioX, aspectRatioY, offsetX, "
          "offsetY, rotateZ, alpha"}},
        {"declare \"GreetsQuad\" \"g\"\nsetup g \"goout\" 0.5\ncommand 9 g \"goout\" 0.5\n",
         {"4: \"goout\" of GreetsQuad is read by command and slide lines, not by setup lines"}},
        {"declare \"TorusRing\" \"t\"\nslide 0 t \"speeddiff\" 1 2 3\n",
         {"4: \"speeddiff\" of TorusRing is read by setup lines only, not by slide lines"}},
        {"slide 0 q \"texture\" 0 1 100\n", {"3: \"texture\" of Quad takes a text; a slide sends numbers"}},
        {"command 0 q \"alpha\" \"half\"\n", {"3: \"alpha\" of Quad takes a number, not a text"}},
        {"setup q \"texture\" 5\n", {"3: \"texture\" of Quad takes a text in double quotes"}},
        {"duration 8,000\n",
         {"3: unexpected \"000\" after the last parameter of \"duration\" (a comma separates parameters: 8,000 is "
          "read as 8; write 8000); it is not read"}},
        {"show 0 q 1 on top\n", {"3: unexpected \"on\" after the last parameter of \"show\"; it is not read"}},
        {"windowtitle Demo\n", {"3: texts are written in double quotes: \"Demo\""}},
        {"setup q \"texture\" logo\n", {"3: texts are written in double quotes: \"logo\""}},
        {"show 0 \"q\" 1\n", {"3: instance names are written without quotes: q"}},
        {"setup q \"texture\" \"lgo\"\n",
         {"3: \"texture\" of Quad names the texture \"lgo\", which no loadtexture line loads"}},
        // Loaded further down still counts: every texture is there before the first frame.
        {"setup q \"texture\" \"late\"\nloadtexture \"b.png\" \"late\" yes no no\n", {}},
        // Textures a declared type makes itself.
        {"declare \"FxRenderTexture\" \"fx\"\nsetup q \"texture\" \"MBHelper2\"\n", {}},
        {"setup q \"texture\" \"MBHelper2\"\n",
         {"3: \"texture\" of Quad names the texture \"MBHelper2\", which no loadtexture line loads"}},
        {"declare \"HelixScene\" \"h\"\n",
         {"3: HelixScene draws with the texture \"flare_sun\", which no loadtexture line loads"}},
        // Times in beats and rows are times below a tempo line, and only there.
        {"tempo 120 8\nshow 4b q 1\nslide 8r q \"alpha\" 0 1 2b\nduration 64b\n", {}},
        {"show 4b q 1\ntempo 120 8\n",
         {"3: 4b is a time in beats, which needs a \"tempo\" line above it; the line is refused"}},
        {"synctrack q \"alpha\"\nsynctrack q \"offsetX\"\n", {}},
        {"synctrack q \"alpah\"\n", {"3: Quad has no parameter \"alpah\", did you mean \"alpha\"?"}},
        {"synctrack q \"texture\"\n",
         {"3: \"texture\" of Quad is no number that command lines set, so no sync track drives it"}},
        {"tempo 0 8\nhide 16R q\n",
         {"4: 16R is a time in rows, which needs a \"tempo\" line above it; the line is refused"}},
    };
    // Each case is linted on its own, so one body's declarations never reach the next.
    for (const Case& c : cases) {
        EXPECT_EQ(Lint(kHead + c.body), c.expected) << c.body;
    }
}

TEST_F(ScriptLint, LineNumbersFollowEveryLineEnd)
{
    for (const char* end : {"\n", "\r", "\r\n"}) {
        std::string s = std::string("# note") + end + end + "declare \"Quad\" \"q\"" + end + "hdie 0 q" + end;
        EXPECT_EQ(Lint(s), (Lines{"4: unknown keyword \"hdie\" (did you mean \"hide\"?); the line is ignored"}));
    }
}

TEST_F(ScriptLint, FilesTheScriptAndItsTypesNeed)
{
    // An ASSERT inside the lambda only leaves the lambda, so a failed open skips the write while
    // the test goes on.
    auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    };
    write("junk.xm", "not music at all");
    EXPECT_EQ(Lint("music \"song.xm\" yes\ndeclare \"CubeScene\" \"c\"\ndeclare \"CubeScene\" \"d\"\n", true),
              (Lines{"1: music file \"song.xm\" is not in the folder",
                     "2: CubeScene needs \"modelCubos.bin\", which is not in the folder"}));
    // A file that is present but is not a tracker module gets a different finding from a missing
    // one.
    EXPECT_EQ(Lint("music \"junk.xm\" yes\n", true),
              (Lines{"1: music file \"junk.xm\" cannot be played as a tracker module"}));
    // A one-byte file is enough for the model to count as present.
    write("modelCubos.bin", "x");
    EXPECT_EQ(Lint("declare \"CubeScene\" \"c\"\n", true), Lines{});
    // Without a file source only the text is looked at.
    EXPECT_EQ(Lint("music \"song.xm\" yes\n"), Lines{});
}

TEST(NearestName, SlipsOnly)
{
    const std::vector<std::string> words = {"show", "hide", "slide", "setup", "windowsize"};
    EXPECT_EQ(NearestName("hdie", words), "hide");
    EXPECT_EQ(NearestName("SHOW", words), "show");
    EXPECT_EQ(NearestName("windowsiz", words), "windowsize");
    EXPECT_EQ(NearestName("xyz", words), "");
    EXPECT_EQ(NearestName("banana", words), "");
}

}  // namespace
