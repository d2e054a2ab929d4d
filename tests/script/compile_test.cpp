/*
 * Tests Script compilation through the ScriptTest fixture. Text goes in through CompileText,
 * CompileInto or CompileLine, and findings come back as formatted texts from Texts or as
 * ScriptFinding records. The tests check the resulting title, window, timing, music, events,
 * slides, declared scenes and loaded textures. The cases cover the parameter checks of each
 * directive with their exact messages, the limits on names, texts, tokens and line length, the
 * line-end forms and zero bytes, record order, the scene-table limit, texture loading and how each
 * finding is linked back to the declare it follows from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "scenes/clear.h"
#include "script/script.h"
#include "tests/support/script_fixture.h"

namespace {

using Texts_ = std::vector<std::string>;

// A 2 x 1 uncompressed 24-bit TGA: one red pixel, one blue one.
std::string TinyTga()
{
    // An 18-byte header, all zero except the four bytes set below, followed by the pixel bytes.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = 2;
    t[14] = 1;
    t[16] = 24;
    t += std::string("\x00\x00\xff\xff\x00\x00", 6);  // B, G, R per pixel
    return t;
}

// The settings a Script holds before any line takes effect. Used after bad lines to show that
// nothing was applied; why labels the case in failure output.
void ExpectDefaults(const Script& s, const std::string& why)
{
    EXPECT_STREQ(s.title, "Quorvex 2") << why;
    EXPECT_EQ(s.windowWidth, 640) << why;
    EXPECT_EQ(s.windowHeight, 480) << why;
    EXPECT_FALSE(s.fullscreen) << why;
    EXPECT_EQ(s.duration, 0) << why;
    EXPECT_STREQ(s.musicFile, "") << why;
    EXPECT_FALSE(s.musicIsModule) << why;
    EXPECT_EQ(s.start, 0) << why;
    EXPECT_EQ(s.eventList.count, 0) << why;
    EXPECT_EQ(s.slideList.count, 0) << why;
    EXPECT_EQ(s.eventCount, 0) << why;
    EXPECT_EQ(s.slideCount, 0) << why;
}

class CompileTest : public ScriptTest {};

TEST_F(CompileTest, NewScriptHoldsTheDefaults)
{
    Script fresh;
    ExpectDefaults(fresh, "constructor");
    // A new Script has no record arrays yet, matching its zero event and slide counts.
    EXPECT_EQ(fresh.events, nullptr);
    EXPECT_EQ(fresh.slides, nullptr);
}

TEST_F(CompileTest, MissingOrEmptyScriptCompilesToDefaults)
{
    // Both a reader holding no file and a null reader leave every setting at its default.
    FileReader none;  // holds no file
    script.Compile(&none, &dataFiles);
    ExpectDefaults(script, "missing");
    script.Compile(nullptr, &dataFiles);
    ExpectDefaults(script, "no reader");

    Script empty;
    CompileInto(&empty, "");
    ExpectDefaults(empty, "empty");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(CompileTest, SampleScriptSetsEverything)
{
    Write("logo.tga", TinyTga());
    // Uses every directive once with CR LF ends. The quoted title keeps its comma and semicolon,
    // YES in capitals reads as true, and LOGO1 finds the scene declared as logo1.
    CompileText(
        "windowtitle \"Demo, take two; final\"\r\n"
        "windowsize 800, 600\r\n"
        "fullscreen YES\r\n"
        "duration 60000\r\n"
        "music \"song.xm\" yes\r\n"
        "start 1500\r\n"
        "loadtexture \"logo.tga\" \"logo\" yes no no\r\n"
        "declare \"Probe\" \"logo1\"\r\n"
        "setup logo1 \"texture\" \"logo\"\r\n"
        "show 0 logo1 10\r\n"
        "slide 0 LOGO1 \"alpha\" 0 1 2000\r\n"
        "command 30000 logo1 \"alpha\" 0.5\r\n"
        "timer 40000 logo1 0\r\n"
        "hide 50000 logo1\r\n");
    // The streamed Texts()[0] is only evaluated when the expectation fails, that is when there is
    // a first text to show.
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    EXPECT_STREQ(script.title, "Demo, take two; final");
    EXPECT_EQ(script.windowWidth, 800);
    EXPECT_EQ(script.windowHeight, 600);
    EXPECT_TRUE(script.fullscreen);
    EXPECT_EQ(script.duration, 60000);
    EXPECT_STREQ(script.musicFile, "song.xm");
    EXPECT_TRUE(script.musicIsModule);
    EXPECT_EQ(script.start, 1500);

    const TextureRecord* logo = textures.Find("logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->image, nullptr);
    EXPECT_EQ(logo->image->width, 2);
    EXPECT_EQ(logo->image->height, 1);

    Scene* scene = Find("logo1");
    ASSERT_NE(scene, nullptr);
    // The setup event carries time -1, while the others keep their script times; the slide goes to
    // its own list, not among the five events.
    ASSERT_EQ(script.eventCount, 5);
    ASSERT_EQ(script.slideCount, 1);
    const int kinds[] = {SetupText, ShowScene, CommandValue, SetSceneTime, HideScene};
    const int times[] = {-1, 0, 30000, 40000, 50000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(script.events[i]->kind, kinds[i]) << i;
        EXPECT_EQ(script.events[i]->time, times[i]) << i;
        EXPECT_EQ(script.events[i]->scene, scene) << i;
        EXPECT_FALSE(script.events[i]->done) << i;
    }
    EXPECT_STREQ(script.events[0]->name, "texture");
    EXPECT_STREQ(script.events[0]->text, "logo");
    // Show keeps its third parameter, 10, as value, and the timer line's 0 lands in value too.
    EXPECT_FLOAT_EQ(script.events[1]->value, 10.0f);
    EXPECT_STREQ(script.events[2]->name, "alpha");
    EXPECT_FLOAT_EQ(script.events[2]->value, 0.5f);
    EXPECT_FLOAT_EQ(script.events[3]->value, 0.0f);

    const Slide* s = script.slides[0];
    EXPECT_EQ(s->scene, scene);
    EXPECT_EQ(s->startTime, 0);
    // The end is the start plus the duration: 0 + 2000 = 2000.
    EXPECT_EQ(s->endTime, 2000);
    EXPECT_FLOAT_EQ(s->fromValue, 0.0f);
    EXPECT_FLOAT_EQ(s->toValue, 1.0f);
    EXPECT_STREQ(s->name, "alpha");
    EXPECT_FALSE(s->done);
}

// The messages a line must produce, in order; an empty list means the line is passed over without
// a finding.
struct ErrorCase {
    const char* line;  // compiled as line 2, after a line declaring Probe "a"
    Texts_ messages;
};

TEST_F(CompileTest, FaultyLinesReportExactlyAndAddNothing)
{
    const std::string name32(32, 'n');
    const std::string text64(64, 't');
    const std::string cmdText = "command 0 a \"x\" \"" + text64 + "\"";
    const std::string setupName = "setup a \"" + name32 + "\" 1";
    const std::string slideName = "slide 0 a \"" + name32 + "\" 0 1 100";
    // Parameters are counted from 0 after the keyword, and the bad token is quoted as written.
    // Checking goes on after a failed parameter: in "show 0 ,a 10" the comma leaves parameter 1
    // empty and pushes a to index 2. "+5" is no INTEGER, "1e3" is no FLOAT and "1" is no BOOLEAN.
    // A bare keyword such as duration reports nothing, and a tab after show leaves the line
    // unrecognised.
    const ErrorCase cases[] = {
        {"windowsize 800 abc", {"Error, line 2: Expected INTEGER parameter 1 (abc)"}},
        {"windowsize 800", {"Error, line 2: Parameter not found (1)"}},
        {"duration 5.5", {"Error, line 2: Expected INTEGER parameter 0 (5.5)"}},
        {"start +5", {"Error, line 2: Expected INTEGER parameter 0 (+5)"}},
        {"fullscreen 1", {"Error, line 2: Expected BOOLEAN parameter 0 (1)"}},
        {"music song.xm yes", {"Error, line 2: Expected STRING parameter 0 (song.xm)"}},
        {"music \"song.xm\" maybe", {"Error, line 2: Expected BOOLEAN parameter 1 (maybe)"}},
        {"windowtitle Demo", {"Error, line 2: Expected STRING parameter 0 (Demo)"}},
        {"windowtitle \"Demo", {"Error, line 2: Expected STRING parameter 0 (\"Demo)"}},
        {"show 0 ghost 10", {"Error, line 2: EFFECT ghost not declared"}},
        {"show 0 \"a\" 10", {"Error, line 2: EFFECT \"a\" not declared"}},
        {"show 0 a ,10", {"Error, line 2: Parameter not found (2)"}},
        {"show 0 ,a 10", {"Error, line 2: Parameter not found (1)", "Error, line 2: Expected INTEGER parameter 2 (a)"}},
        {"hide x a", {"Error, line 2: Expected INTEGER parameter 0 (x)"}},
        {"timer 0 a x", {"Error, line 2: Expected INTEGER parameter 2 (x)"}},
        {"slide 0 a \"alpha\" 0 1", {"Error, line 2: Parameter not found (5)"}},
        {"slide 0 a \"alpha\"",
         {"Error, line 2: Parameter not found (3)", "Error, line 2: Parameter not found (4)",
          "Error, line 2: Parameter not found (5)"}},
        {"slide 0 a \"x\" 1e3 1 100", {"Error, line 2: Expected FLOAT parameter 3 (1e3)"}},
        {"slide 0 b \"x\" 0 1 1.5",
         {"Error, line 2: EFFECT b not declared", "Error, line 2: Expected INTEGER parameter 5 (1.5)"}},
        {"setup a colorR 0.5", {"Error, line 2: Expected STRING parameter 1 (colorR)"}},
        {"command 0 a \"x\" abc", {"Error, line 2: Expected STRING or FLOAT parameter 3 (abc)"}},
        {"loadtexture x y maybe 1 2",
         {"Error, line 2: Expected STRING parameter 0 (x)", "Error, line 2: Expected STRING parameter 1 (y)",
          "Error, line 2: Expected BOOLEAN parameter 2 (maybe)", "Error, line 2: Expected BOOLEAN parameter 3 (1)",
          "Error, line 2: Expected BOOLEAN parameter 4 (2)"}},
        {"declare \"Blob\" \"b\"", {"Error, line 2: No valid Scene type \"Blob\" found [inserting scene \"b\"]"}},
        {"declare Probe \"b\"", {"Error, line 2: Expected STRING parameter 0 (Probe)"}},
        {"windowtitle \"", {"Error, line 2: Lone double quote in parameter 0, a text needs a closing quote"}},
        {"setup a \"p\" \"", {"Error, line 2: Lone double quote in parameter 2, a text needs a closing quote"}},
        {setupName.c_str(), {"Error, line 2: Parameter name too long (" + name32 + "), at most 31 characters"}},
        {slideName.c_str(), {"Error, line 2: Parameter name too long (" + name32 + "), at most 31 characters"}},
        {cmdText.c_str(), {"Error, line 2: Text too long (" + text64 + "), at most 63 characters"}},
        // Ignored without a word.
        {"frobnicate 1 2", {}},
        {"duration", {}},
        {"show\t0 a 1", {}},
        {"  # duration x", {}},
        {" \t ", {}},
    };
    for (const ErrorCase& c : cases) {
        ClearScenes();
        found.clear();
        Script s;
        CompileInto(&s, std::string("declare \"Probe\" \"a\"\r\n") + c.line + "\r\n");
        EXPECT_EQ(Texts(), c.messages) << "line: " << c.line;
        ExpectDefaults(s, c.line);
        EXPECT_EQ(g_sceneTable.count, 1) << c.line;
    }
}

TEST_F(CompileTest, LimitsAreInclusive)
{
    // One under the refused lengths above: names of 31 characters and texts of 63 pass through
    // whole.
    const std::string name31(31, 'n');
    const std::string text63(63, 't');
    CompileText(
        "declare \"Probe\" \"a\"\r\n"
        "setup a \"" +
        name31 + "\" \"" + text63 +
        "\"\r\n"
        "slide 0 a \"" +
        name31 + "\" 0 1 10\r\n");
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(script.eventCount, 1);
    EXPECT_EQ(std::string(script.events[0]->name), name31);
    EXPECT_EQ(std::string(script.events[0]->text), text63);
    ASSERT_EQ(script.slideCount, 1);
    EXPECT_EQ(std::string(script.slides[0]->name), name31);
}

TEST_F(CompileTest, CommentAndBlankLinesCountInLineNumbers)
{
    // A note indented by a tab is still a note, and notes and blank or space-only lines still take
    // their line numbers.
    CompileText("# first\r\n\r\n   \r\n\t# indented\r\nduration abc\r\n\r\r\rwindowsize x 1\r\n");
    // CR LF ends line 5; the three carriage returns after it end the empty
    // lines 6 to 8.
    EXPECT_EQ(Texts(), (Texts_{"Error, line 5: Expected INTEGER parameter 0 (abc)",
                               "Error, line 9: Expected INTEGER parameter 0 (x)"}));
}

TEST_F(CompileTest, EventKindsFollowTheValueForm)
{
    // The form of the value picks the kind. A quoted text, even an empty one, makes a text event,
    // and a bare number, with or without a point, makes a value event. Show and timer take an
    // integer, negative allowed, and store it in value as a float.
    CompileText(
        "declare \"Probe\" \"a\"\r\n"
        "setup a \"p\" \"text\"\r\n"
        "setup a \"p\" 0.5\r\n"
        "setup a \"p\" 5\r\n"
        "setup a \"p\" \"\"\r\n"
        "command 7 a \"q\" \"hello\"\r\n"
        "command 8 a \"q\" -.25\r\n"
        "show 9 a -3\r\n"
        "timer 10 a 12345\r\n");
    EXPECT_TRUE(Texts().empty());
    struct {
        int kind;
        int time;
        const char* name;
        float value;
        const char* text;
    } expected[] = {
        {SetupText, -1, "p", 0, "text"}, {SetupValue, -1, "p", 0.5f, ""},      {SetupValue, -1, "p", 5.0f, ""},
        {SetupText, -1, "p", 0, ""},     {CommandText, 7, "q", 0, "hello"},    {CommandValue, 8, "q", -0.25f, ""},
        {ShowScene, 9, "", -3.0f, ""},   {SetSceneTime, 10, "", 12345.0f, ""},
    };
    ASSERT_EQ(script.eventCount, 8);
    for (int i = 0; i < 8; ++i) {
        const Event* e = script.events[i];
        EXPECT_EQ(e->kind, expected[i].kind) << i;
        EXPECT_EQ(e->time, expected[i].time) << i;
        EXPECT_STREQ(e->name, expected[i].name) << i;
        EXPECT_FLOAT_EQ(e->value, expected[i].value) << i;
        EXPECT_STREQ(e->text, expected[i].text) << i;
    }
}

TEST_F(CompileTest, RecordsStayInScriptOrderAndArraysMatchLists)
{
    // Records follow line order, not time order: the events come out as 1000, 500, 0 and the
    // slides as 900, 100. The events array and the linked list hold the same pointers in the same
    // order, with tail at the last one.
    CompileText(
        "declare \"Probe\" \"a\"\r\n"
        "show 1000 a 1\r\n"
        "slide 900 a \"x\" 0 1 10\r\n"
        "show 500 a 2\r\n"
        "slide 100 a \"y\" 0 1 10\r\n"
        "hide 0 a\r\n");
    ASSERT_EQ(script.eventCount, 3);
    ASSERT_EQ(script.eventList.count, 3);
    EXPECT_EQ(script.events[0]->time, 1000);
    EXPECT_EQ(script.events[1]->time, 500);
    EXPECT_EQ(script.events[2]->time, 0);
    int i = 0;
    for (Event* e = script.eventList.head; e; e = e->next)
        EXPECT_EQ(script.events[i++], e);
    EXPECT_EQ(script.eventList.tail, script.events[2]);
    ASSERT_EQ(script.slideCount, 2);
    EXPECT_EQ(script.slides[0]->startTime, 900);
    EXPECT_EQ(script.slides[1]->startTime, 100);
    EXPECT_EQ(script.slideList.head->next, script.slides[1]);
}

TEST_F(CompileTest, SlideEndDoesNotWrapPastTheLargestTime)
{
    // The end is clamped, not wrapped: 2147483000 + 5000 passes INT32_MAX (2147483647), so it
    // becomes INT32_MAX. A negative duration is simply added: 100 - 50 = 50.
    CompileText(
        "declare \"Probe\" \"a\"\r\n"
        "slide 2147483000 a \"x\" 0 1 5000\r\n"
        "slide 100 a \"y\" 0 1 -50\r\n");
    ASSERT_EQ(script.slideCount, 2);
    EXPECT_EQ(script.slides[0]->endTime, INT32_MAX);
    EXPECT_EQ(script.slides[1]->endTime, 50);
}

TEST_F(CompileTest, LineEnds)
{
    struct {
        std::string text;
        int width;
        int duration;
        Texts_ messages;
    } cases[] = {
        {"windowsize 800 600\rduration 100\r", 800, 100, {}},
        {"windowsize 800 600\r\nduration 100\r\n", 800, 100, {}},
        {"windowsize 800 600\r\nduration 100", 800, 100, {}},
        {std::string("windowsize 800 600\0duration 100", 31), 800, 100, {}},
        // Line feeds alone end lines too.
        {"duration 100\nwindowsize 800 600\n", 800, 100, {}},
        {"windowsize 800 600\nduration 100\n", 800, 100, {}},
        {"duration 100 \nwindowsize 800 600", 800, 100, {}},
        {"duration 100\n\rwindowsize 800 x\n", 640, 100, {"Error, line 3: Expected INTEGER parameter 1 (x)"}},
    };
    for (const auto& c : cases) {
        found.clear();
        Script s;
        CompileInto(&s, c.text);
        EXPECT_EQ(s.windowWidth, c.width) << c.text;
        EXPECT_EQ(s.duration, c.duration) << c.text;
        EXPECT_EQ(Texts(), c.messages) << c.text;
    }
    found.clear();
    Script s;
    CompileInto(&s, std::string("duration 1\0duration x\rduration y", 32));
    EXPECT_EQ(Texts(), (Texts_{"Error, line 2: Expected INTEGER parameter 0 (x)",
                               "Error, line 3: Expected INTEGER parameter 0 (y)"}));
}

TEST_F(CompileTest, LfCrAndCrLfScriptsCompileAlike)
{
    const std::vector<std::string> lines = {
        "# a note",
        "windowsize 320 200",
        "",
        "declare \"Probe\" \"a\"",
        "show 100 a 4",
        "slide 0 a \"x\" 0 1 500",
        "duration abc",
        "   ",
        "command 9 a \"y\" \"text\"",
        "hide x a",
    };
    const char* ends[] = {"\n", "\r", "\r\n"};
    for (const char* end : ends) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        found.clear();
        ClearScenes();
        Script s;
        CompileInto(&s, text);
        EXPECT_EQ(Texts(), (Texts_{"Error, line 7: Expected INTEGER parameter 0 (abc)",
                                   "Error, line 10: Expected INTEGER parameter 0 (x)"}));
        EXPECT_EQ(s.windowWidth, 320);
        EXPECT_EQ(s.windowHeight, 200);
        ASSERT_EQ(s.eventCount, 2);
        EXPECT_EQ(s.events[0]->kind, ShowScene);
        EXPECT_EQ(s.events[0]->time, 100);
        EXPECT_EQ(s.events[1]->kind, CommandText);
        EXPECT_STREQ(s.events[1]->text, "text");
        ASSERT_EQ(s.slideCount, 1);
        EXPECT_EQ(s.slides[0]->endTime, 500);
    }
}

// A "windowtitle" line of exactly `bytes` bytes before its line end.
std::string TitleLine(size_t bytes, char fill = 'x')
{
    // bytes counts from windowtitle through the closing quote. head is 13 bytes, so the fill, and
    // with it the title, is bytes - 14 long; TitleLine(254) gives a 240-character title.
    std::string head = "windowtitle \"";
    return head + std::string(bytes - head.size() - 1, fill) + "\"";
}

TEST_F(CompileTest, OverLongLinesAreRejectedWhole)
{
    CompileText(TitleLine(254) + "\r" + TitleLine(255, 'y') + "\rduration 7\rduration z\r");
    EXPECT_EQ(Texts(), (Texts_{"Error, line 2: Line too long (more than 254 characters)",
                               "Error, line 4: Expected INTEGER parameter 0 (z)"}));
    EXPECT_EQ(strlen(script.title), 254u - 14u);
    EXPECT_EQ(script.title[0], 'x');
    EXPECT_EQ(script.duration, 7);

    // A CR LF end is not part of the line; the rest of a long line is skipped
    // however long it is, and a long last line without an end is caught too.
    found.clear();
    Script s;
    CompileInto(&s, "duration 1\r\n" + TitleLine(253) + "\r\n" + TitleLine(255) + "\r\n" + TitleLine(1000) + "\r\n" +
                        TitleLine(254, 'z') + "\nduration 9\r\n" + TitleLine(255));
    EXPECT_EQ(Texts(), (Texts_{"Error, line 3: Line too long (more than 254 characters)",
                               "Error, line 4: Line too long (more than 254 characters)",
                               "Error, line 7: Line too long (more than 254 characters)"}));
    EXPECT_EQ(strlen(s.title), 254u - 14u);
    EXPECT_EQ(s.title[0], 'z');
    EXPECT_EQ(s.duration, 9);
}

TEST_F(CompileTest, LineOfExactlyTheLimitEndedByAZeroByte)
{
    CompileText(TitleLine(254) + std::string("\0duration x", 11));
    EXPECT_EQ(Texts(), (Texts_{"Error, line 2: Expected INTEGER parameter 0 (x)"}));
    EXPECT_EQ(strlen(script.title), 240u);
}

TEST_F(CompileTest, TokenOver255CharactersIsRejected)
{
    const std::string big(300, 'q');
    // CompileLine takes its line number from the caller. These lines of over 300 bytes bring only
    // the token message, which names the index of the overlong parameter.
    Note(script.CompileLine(7, ("windowtitle \"" + big + "\"").c_str(), &dataFiles));
    Note(script.CompileLine(8, ("windowsize 1 " + big).c_str(), &dataFiles));
    EXPECT_EQ(Texts(), (Texts_{"Error, line 7: Parameter 0 too long (more than 255 characters)",
                               "Error, line 8: Parameter 1 too long (more than 255 characters)"}));
    ExpectDefaults(script, "long tokens");
}

TEST_F(CompileTest, DeclareCreatesScenesByTypeNameInAnyCase)
{
    // Both declares make Clear scenes from a type name in either case, and declaring the name
    // title twice makes two scenes. show TITLE binds to the later one, id 1, while the failed
    // declare adds no scene, so gone is later reported as undeclared.
    CompileText(
        "declare \"clear\" \"title\"\r\n"
        "declare \"CLEAR\" \"title\"\r\n"
        "declare \"Blob\" \"gone\"\r\n"
        "show 0 TITLE 3\r\n"
        "hide 5 gone\r\n");
    ASSERT_EQ(g_sceneTable.count, 2);
    for (int i = 0; i < 2; ++i) {
        Scene* sc = g_sceneTable.scenes[i].get();
        EXPECT_NE(dynamic_cast<Clear*>(sc), nullptr);
        EXPECT_EQ(sc->id, i);
        // Declared scenes start hidden at layer 127 with offset 0 and the fixture's texture
        // server, and their ids follow the order of the declares.
        EXPECT_FALSE(sc->visible);
        EXPECT_EQ(sc->layer, 127);
        EXPECT_EQ(sc->timeOffset, 0);
        EXPECT_EQ(sc->textures, &textures);
    }
    ASSERT_EQ(script.eventCount, 1);
    EXPECT_EQ(script.events[0]->scene, g_sceneTable.scenes[1].get());
    EXPECT_EQ(Texts(), (Texts_{"Error, line 3: No valid Scene type \"Blob\" found [inserting scene \"gone\"]",
                               "Error, line 5: EFFECT gone not declared"}));
}

TEST_F(CompileTest, TheTwoHundredFiftySixthDeclareIsRefused)
{
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += "declare \"Probe\" \"p" + std::to_string(i) + "\"\r";
    text += "show 0 p254 1\rshow 0 p255 1\r";
    CompileText(text);
    EXPECT_EQ(g_sceneTable.count, 255);
    EXPECT_EQ(Texts(),
              (Texts_{"Error, line 256: Too many scenes, at most 255 can be declared [inserting scene \"p255\"]",
                      "Error, line 258: EFFECT p255 not declared"}));
    EXPECT_EQ(script.eventCount, 1);
}

TEST_F(CompileTest, LoadTextureRegistersWithTheLineFlags)
{
    Write("a.tga", TinyTga());
    Write("junk.bin", "this is no picture at all");
    // The two good lines use opposite flag sets, and every flag field of their records differs
    // between them. A missing file and an unreadable file each report a finding and register
    // nothing.
    CompileText(
        "loadtexture \"a.tga\" \"plain\" yes no no\r\n"
        "loadtexture \"a.tga\" \"other\" no yes yes\r\n"
        "loadtexture \"nofile.tga\" \"missing\" yes yes yes\r\n"
        "loadtexture \"junk.bin\" \"junk\" yes yes yes\r\n");
    EXPECT_EQ(Texts(), (Texts_{"Error, line 3: File not found (nofile.tga)",
                               "Error, line 4: Texture format unknown (junk.bin)"}));
    ASSERT_EQ(textures.Count(), 2);
    const TextureRecord* plain = textures.Find("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->minLinear, 1);
    EXPECT_EQ(plain->magLinear, 1);
    EXPECT_EQ(plain->clampS, 1);
    EXPECT_EQ(plain->clampT, 1);
    EXPECT_FALSE(plain->mipmap);
    const TextureRecord* other = textures.Find("other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->minLinear, 0);
    EXPECT_EQ(other->magLinear, 0);
    EXPECT_EQ(other->clampS, 0);
    EXPECT_EQ(other->clampT, 0);
    EXPECT_TRUE(other->mipmap);
    ASSERT_NE(other->image, nullptr);
    // Red first, as the file stores B, G, R.
    EXPECT_EQ(other->image->pixels[0], 0xff);
    EXPECT_EQ(other->image->pixels[2], 0x00);
    EXPECT_EQ(textures.Find("missing"), nullptr);
    EXPECT_EQ(textures.Find("junk"), nullptr);
}

TEST_F(CompileTest, LoadTextureNeedsServerAndFileSystem)
{
    Write("a.tga", TinyTga());
    // A null file system is refused first; with a file system but no global texture server, the
    // load is refused too. The global is put back before the checks, so the rest of the test sees
    // the fixture's server.
    Note(script.CompileLine(4, "loadtexture \"a.tga\" \"t\" yes no no", nullptr));
    g_textureServer = nullptr;
    Note(script.CompileLine(5, "loadtexture \"a.tga\" \"t\" yes no no", &dataFiles));
    g_textureServer = &textures;
    EXPECT_EQ(Texts(), (Texts_{"Error, line 4: No valid FileSystem found [loading texture]",
                               "Error, line 5: No valid Texture Server found [loading texture]"}));
    EXPECT_EQ(textures.Count(), 0);
}

TEST_F(CompileTest, TextureReadThroughTheScriptsOwnReaderIsRefused)
{
    // Opening the texture would drop the script being read.
    Write("a.tga", TinyTga());
    Write("script.txt", "loadtexture \"a.tga\" \"t\" yes no no\r\nduration 5\r\n");
    ASSERT_TRUE(scriptFiles.reader.Open("script.txt"));
    Note(script.Compile(&scriptFiles.reader, &scriptFiles));
    EXPECT_EQ(Texts(), (Texts_{"Error, line 1: No valid FileSystem found [loading texture]"}));
    EXPECT_EQ(script.duration, 5);
}

}  // namespace

namespace {

TEST_F(CompileTest, CompilingAgainStartsFreshRecordLists)
{
    // A second compile on the same Script clears its events, slides and lists but leaves settings
    // as the first compile left them, as duration 9 shows.
    CompileText("declare \"Probe\" \"a\"\r\nshow 0 a 1\r\nslide 0 a \"x\" 0 1 5\r\nduration 9\r\n");
    ASSERT_EQ(script.eventCount, 1);
    CompileText("# nothing but a note\r\n");
    EXPECT_EQ(script.eventCount, 0);
    EXPECT_EQ(script.slideCount, 0);
    EXPECT_EQ(script.eventList.head, nullptr);
    EXPECT_EQ(script.duration, 9);
}

}  // namespace

namespace {

TEST_F(CompileTest, SeparatorFormsAndTrailingNotesGiveTheSameEvent)
{
    // Commas, semicolons and runs of spaces separate parameters alike. A # after the parameters
    // starts a note, and tokens past the third are not read, so all five lines give the same event
    // with no finding.
    CompileText(
        "declare \"Probe\" \"a\"\r\n"
        "show 9 a 3\r\n"
        "show 9,a;3\r\n"
        "show    9   a  3\r\n"
        "show 9 a 3 # on top of the rest\r\n"
        "show 9 a 3 extra tokens are never read\r\n");
    EXPECT_TRUE(Texts().empty());
    ASSERT_EQ(script.eventCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(script.events[i]->kind, ShowScene) << i;
        EXPECT_EQ(script.events[i]->time, 9) << i;
        EXPECT_FLOAT_EQ(script.events[i]->value, 3.0f) << i;
    }
}

}  // namespace

namespace {

TEST_F(CompileTest, FindingsComeBackWithTheirLinesAndAreHeardAsTheyAreMade)
{
    Write("script.txt",
          "# note\r\nwindowsize 800 abc\r\ndeclare \"Probe\" \"a\"\r\nshow x a y\r\n"
          "loadtexture \"no.tga\" \"t\" yes no no\r\ndeclare \"Probe\" \"b\"\r\n");
    ASSERT_TRUE(scriptFiles.reader.Open("script.txt"));
    // Each finding is heard before the compiler goes on: the scenes declared
    // by then tell how far it got.
    struct Heard {
        int32_t line;
        std::string text;
        int32_t scenes;
        bool operator==(const Heard& o) const { return line == o.line && text == o.text && scenes == o.scenes; }
    };
    std::vector<Heard> heard;
    const ScriptFindings returned = script.Compile(&scriptFiles.reader, &dataFiles, [&](const ScriptFinding& f) {
        heard.push_back({f.line, f.text, g_sceneTable.count});
    });
    const std::vector<Heard> expected = {
        {2, "Expected INTEGER parameter 1 (abc)", 0},
        {4, "Expected INTEGER parameter 0 (x)", 1},
        {4, "Expected INTEGER parameter 2 (y)", 1},
        {5, "File not found (no.tga)", 1},
    };
    EXPECT_TRUE(heard == expected);
    EXPECT_EQ(g_sceneTable.count, 2);
    ASSERT_EQ(returned.size(), expected.size());
    for (size_t i = 0; i < returned.size(); ++i) {
        EXPECT_EQ(returned[i].line, expected[i].line) << i;
        EXPECT_EQ(returned[i].text, expected[i].text) << i;
        // None of these findings follows from a failed declare, so each causeLine is 0.
        EXPECT_EQ(returned[i].causeLine, 0) << i;
    }
    // The box of a normal run says the line once, in front.
    EXPECT_EQ(ParseErrorText(returned[0]), "Error, line 2: Expected INTEGER parameter 1 (abc)");
    EXPECT_EQ(ParseErrorText({0, "ByteCode: 0E not found"}), "ByteCode: 0E not found");
}

TEST_F(CompileTest, ALineNamingAnInstanceWhoseDeclareFailedSaysWhichLineItFollowsFrom)
{
    CompileText(
        "declare \"Blob\" \"gone\"\r\n"   // 1: an unknown type
        "declare Probe \"bad\"\r\n"       // 2: a parameter that is not a text
        "declare \"Probe\" \"half\r\n"    // 3: a text never closed
        "show 0 gone 1\r\n"               // 4
        "hide 5 BAD\r\n"                  // 5
        "show 0 half 1\r\n"               // 6
        "show 0 never 1\r\n"              // 7: never declared at all
        "declare \"Probe\" \"gone\"\r\n"  // 8: now it is
        "hide 9 gone\r\n");               // 9
    std::vector<std::pair<int32_t, int32_t>> lineAndCause;
    for (const ScriptFinding& f : found)
        lineAndCause.push_back({f.line, f.causeLine});
    EXPECT_EQ(lineAndCause,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 0}}));
    EXPECT_EQ(Texts()[3], "Error, line 4: EFFECT gone not declared");
    // The printed message is the same with or without a cause; the cause appears only in the
    // record.
    EXPECT_EQ(Texts()[6], "Error, line 7: EFFECT never not declared");
}

}  // namespace
