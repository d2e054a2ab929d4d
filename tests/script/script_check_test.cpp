// A script check: the compiler's findings and the lint's together, as
// --check and --dev print them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_check.h"
#include "script/script_lint.h"
#include "tests/support/script_fixture.h"

namespace {

// Runs the compiler and the lint on the same text and merges their findings, as the check prints
// them.
class ScriptCheck : public ScriptTest {
protected:
    // The check of `text` as lines "FILE:LINE: text".
    std::vector<std::string> Check(const std::string& text)
    {
        // found is emptied first, so a second Check in the same test does not carry the earlier
        // compile's findings.
        found.clear();
        CompileText(text);
        // The lint gets no file source and an empty folder name, so only the text is looked at.
        const ScriptFindings linted = LintScript(reinterpret_cast<const unsigned char*>(text.data()),
                                                 static_cast<uint32_t>(text.size()), nullptr, "");
        std::vector<std::string> lines;
        // A finding with a line prints as path:line:, and a whole-script finding prints as the
        // path alone.
        for (const ScriptFinding& f : CheckFindings(found, linted))
            lines.push_back(FindingLine("demo/script.txt", f));
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(ScriptCheck, ABadDeclareIsOneFindingNotOneForEveryLineOfItsInstance)
{
    EXPECT_EQ(Check("duration 9000\n"
                    "declare Quad \"logo\"\n"
                    "setup logo \"texture\" \"x\"\n"
                    "show 0 logo 1\n"
                    "slide 0 LOGO \"alpha\" 0 1 500\n"
                    "hide 8000 logo\n"
                    "show 0 other 1\n"),
              (Lines{"demo/script.txt:2: Expected STRING parameter 0 (Quad)",
                     "demo/script.txt:2: texts are written in double quotes: \"Quad\"",
                     "demo/script.txt:7: EFFECT other not declared"}));
    // The normal run's boxes are as they always were: every line says it.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  "Error, line 2: Expected STRING parameter 0 (Quad)", "Error, line 3: EFFECT logo not declared",
                  "Error, line 4: EFFECT logo not declared", "Error, line 5: EFFECT LOGO not declared",
                  "Error, line 6: EFFECT logo not declared", "Error, line 7: EFFECT other not declared"}));
}

TEST_F(ScriptCheck, FindingsSayTheirLineOnceAndTheWholeScriptFirst)
{
    EXPECT_EQ(Check("windowsize 800 abc\ndeclare \"Blob\" \"b\"\nshow 0 b 1\n"),
              (Lines{"demo/script.txt: no \"duration\" line: the duration is 0 and the demo ends at once",
                     "demo/script.txt:1: Expected INTEGER parameter 1 (abc)",
                     "demo/script.txt:2: No valid Scene type \"Blob\" found [inserting scene \"b\"]",
                     "demo/script.txt:2: the scene types are Clear, FxRenderTexture, TunnelFlight, TorusRing, "
                     "LandScape, Cilindros, CubeScene, GreetsQuad, Dust, HelixScene, Quad, Fader, Probe"}));
}

}  // namespace
