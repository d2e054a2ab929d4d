/*
 * Tests the script lint, which reads a script's bytes and returns findings as a line number and a
 * text, judged against a registry of seven real scene types. The fixture registers those types and
 * opens a temporary folder as a directory file source. Lint appends a duration line unless the
 * script is to be taken as it stands, and passes the file source only when asked, so missing or
 * unplayable files are reported only then. NearestName, which supplies the spelling suggestions,
 * is tested on its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "data/file_system.h"
#include "scenes/clear.h"
#include "scenes/cube_scene.h"
#include "scenes/fx_render_texture.h"
#include "scenes/greets_quad.h"
#include "scenes/helix_scene.h"
#include "scenes/quad.h"
#include "scenes/torus_ring.h"
#include "script/script_lint.h"
#include "tests/support/player_run.h"
#include "tests/support/probe_scene.h"
#include "tests/support/temp_folder.h"

namespace {

// Music as these tests make it: "MOD..." plays as a module, "RIFF..." as a
// stream, and nothing else plays.
bool MusicPlays(const unsigned char* data, uint32_t size, bool module)
{
    // At most four bytes are kept, fewer when the data is shorter. For example, "not music at all"
    // gives "not ", which is neither a module nor a stream, and "RIFF and the rest" gives "RIFF",
    // which plays as a stream only.
    const std::string head(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
    // module picks the test: a module must start with MOD (rfind at 0 acts as starts-with), and a
    // stream's head must be exactly RIFF.
    return module ? head.rfind("MOD", 0) == 0 : head == "RIFF";
}

// The registry holds a few real types with the tables the player uses, made
// by a probe, so no GL is needed.
class ScriptLint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is emptied first, so each test sees exactly these seven types in this
        // order. The lint lists the scene types in that same order, as the expected texts show.
        ResetSceneRegistry();
        for (const SceneTypeInfo* type : {&kClearType, &kFxRenderTextureType, &kTorusRingType, &kCubeSceneType,
                                          &kGreetsQuadType, &kHelixSceneType, &kQuadType})
            Register(*type, CreateProbeScene);
        folder = temp.Path() + "/";
        files.Open(FileSystem::kModeDirectory, folder.c_str(), nullptr);
    }
    void TearDown() override { ResetSceneRegistry(); }

    // The findings for `script`, to which a duration line is added at the
    // end unless it is to be looked at as it stands.
    std::vector<std::string> Lint(const std::string& script, bool withFiles = false, bool asItStands = false)
    {
        // The duration goes last so the script's own line numbers stay as written, and it keeps
        // the "no duration" finding out of cases not about it. 100000 ms lies past every time the
        // cases use.
        const std::string text = asItStands ? script : script + "duration 100000\n";
        std::vector<ScriptFinding> found =
            LintScript(reinterpret_cast<const unsigned char*>(text.data()), static_cast<uint32_t>(text.size()),
                       withFiles ? &files : nullptr, "the folder", MusicPlays);
        std::vector<std::string> out;
        out.reserve(found.size());
        for (const ScriptFinding& f : found)
            out.push_back(std::to_string(f.line) + ": " + f.text);
        return out;
    }

    TempFolder temp;
    std::string folder;  // the temporary folder, ending with '/'
    FileSystem files;
};

using Lines = std::vector<std::string>;

const char kHead[] = "declare \"Quad\" \"q\"\nloadtexture \"a.png\" \"logo\" yes no no\n";

TEST_F(ScriptLint, EachMistakeAtItsLine)
{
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
        // A quote missing at one end: the text as it should be written.
        {"setup q \"texture\" \"logo\n", {"3: texts are written in double quotes: \"logo\""}},
        {"windowtitle Demo\"\n", {"3: texts are written in double quotes: \"Demo\""}},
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
    // The << c.body names the failing case, since all the cases share one test.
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
    // Writes the bytes into the temporary folder under name, in binary mode so they are stored
    // unchanged.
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
    // junk.xm exists, but yes asks for a tracker module, and its head "not " fails MusicPlays'
    // module test.
    EXPECT_EQ(Lint("music \"junk.xm\" yes\n", true),
              (Lines{"1: music file \"junk.xm\" cannot be played as a tracker module"}));
    write("tune.wav", "RIFF and the rest");
    // A RIFF head fails as a module but plays as a stream, so the finding says to end the line
    // with no, and the next check, with no, finds nothing.
    EXPECT_EQ(Lint("music \"tune.wav\" yes\n", true),
              (Lines{"1: music file \"tune.wav\" cannot be played as a tracker module; it is a sampled stream: end "
                     "the line with no"}));
    EXPECT_EQ(Lint("music \"tune.wav\" no\n", true), Lines{});
    write("modelCubos.bin", "x");
    // Once modelCubos.bin exists its contents are not judged: the single byte x passes.
    EXPECT_EQ(Lint("declare \"CubeScene\" \"c\"\n", true), Lines{});
    // Without a file source only the text is looked at.
    EXPECT_EQ(Lint("music \"song.xm\" yes\n"), Lines{});
}

TEST_F(ScriptLint, WhatTheTimelineMakesOfTheTimes)
{
    const std::string q = "declare \"Quad\" \"q\"\n";  // line 2 after the duration
    struct Case {
        std::string script;  // as it stands
        Lines expected;
    } cases[] = {
        {q + "show 0 q 1\n", {"0: no \"duration\" line: the duration is 0 and the demo ends at once"}},
        {"duration 10000\n" + q + "hide 1000 q\nshow 2000 q 1\n",
         {"3: hides q at 1000 ms, before it is first shown (at 2000 ms on line 4)"}},
        {"duration 10000\n" + q + "show 3000 q 1\nhide 1000 Q\nshow 500 q 1\n", {}},
        {"duration 10000\n" + q + "hide 1000 q\n", {"3: hides q, which no \"show\" line shows"}},
        {"duration 10000\n" + q + "show 1000 q 1\nhide 1000 q\n",
         {"4: hides q at 1000 ms, the time line 3 shows it: the later of the two lines in the script wins, so q is "
          "hidden"}},
        {"duration 10000\n" + q + "hide 1000 q\nshow 1000 q 1\n",
         {"3: hides q at 1000 ms, the time line 4 shows it: the later of the two lines in the script wins, so q is "
          "shown"}},
        {"duration 5000\n" + q + "show 0 q 1\ncommand 5000 q \"alpha\" 1\ntimer 9000 q 0\nhide 7000 q\n",
         {"4: \"command\" at 5000 ms comes at or after the end of the demo (duration 5000 ms on line 1): it never "
          "happens",
          "5: \"timer\" at 9000 ms comes at or after the end of the demo (duration 5000 ms on line 1): it never "
          "happens",
          "6: \"hide\" at 7000 ms comes at or after the end of the demo (duration 5000 ms on line 1): it never "
          "happens"}},
        {"duration 5000\n" + q + "slide 6000 q \"alpha\" 0 1 500\nslide 4999 q \"alpha\" 0 1 500\n",
         {"3: \"slide\" from 6000 ms comes at or after the end of the demo (duration 5000 ms on line 1): it never "
          "runs"}},
        {"duration 5000\n" + q + "slide 0 q \"alpha\" 0 1 0\nslide 0 q \"alpha\" 1 0 -200\n",
         {"3: a slide of 0 ms sends its end value at once; give it a length above 0",
          "4: a slide of -200 ms sends its end value at once; give it a length above 0"}},
        {"duration 5000\nmusic \"a.xm\" yes\nmusic \"b.ogg\" no\nmusic \"c.ogg\" no\n",
         {"3: a second \"music\" line: it replaces \"a.xm\" of line 2; only the last music line plays",
          "4: a second \"music\" line: it replaces \"b.ogg\" of line 3; only the last music line plays"}},
        // The last duration counts, as it does for the compiler.
        {"duration 1000\n" + q + "show 2000 q 1\nduration 3000\n", {}},
        // Lines the compiler refuses, and instances never declared, are the
        // compiler's to report.
        {"duration 5000\n" + q + "hide x q\nhide 9000 nobody\nmusic \"a.xm\" yes\nmusic \"b.xm\" maybe\n", {}},
    };
    for (const Case& c : cases) {
        // asItStands keeps each case's own duration lines, or their absence, as written.
        EXPECT_EQ(Lint(c.script, false, true), c.expected) << c.script;
    }
}

// Case is ignored and small slips are accepted, such as the swapped letters of hdie or the missing
// letter of windowsiz. A word far from every candidate gives an empty string rather than the
// closest match.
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
