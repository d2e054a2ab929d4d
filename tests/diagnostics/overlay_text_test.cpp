// The overlay's lines as text: the time line, the scene rows, which scenes
// are listed and where.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_statistics.h"
#include "core/scene_registry.h"
#include "diagnostics/debug_overlay.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/probe_scene.h"
#include "textures/texture_server.h"

namespace {

// Pads to width with spaces before s, or after it when left is true; a string already at width or
// longer comes back whole, never cut.
std::string Pad(const std::string& s, size_t width, bool left = false)
{
    if (s.size() >= width) return s;
    std::string fill(width - s.size(), ' ');
    return left ? s + fill : fill + s;
}

TEST(OverlayTextTest, TimeLineSplitsTheTimeBetweenTheBars)
{
    char line[256];
    // 3723456 ms is 3723 s, which is 1 h 2 min 3 s, with 456 ms over; the fps takes two decimals.
    FormatOverlayTime(line, sizeof line, 3723456, 60.0f);
    std::string want = "01:02:03 " + Pad("456", 7) + " " + Pad("3723456", 12) + " 60.00";
    EXPECT_EQ(std::string(line), want);

    struct Case {
        int32_t time;
        float fps;
        const char* clock;
        const char* fpsText;
    } cases[] = {
        {0, 0.0f, "00:00:00", "0.00"},
        {59999, 59.994f, "00:00:59", "59.99"},
        {60000, 144.5f, "00:01:00", "144.50"},
        {36000000, 1000.0f, "10:00:00", "1000.00"},
    };
    for (const Case& c : cases) {
        FormatOverlayTime(line, sizeof line, c.time, c.fps);
        std::string got(line);
        // The clock is 8 characters and the fields are a space apart, so they start at 0, 9, 17 (9
        // + 7 + 1) and 30 (17 + 12 + 1); 59.994 must show as 59.99.
        EXPECT_EQ(got.substr(0, 8), c.clock) << got;
        EXPECT_EQ(got.substr(9, 7), Pad(std::to_string(c.time % 1000), 7)) << got;
        EXPECT_EQ(got.substr(17, 12), Pad(std::to_string(c.time), 12)) << got;
        EXPECT_EQ(got.substr(30), c.fpsText) << got;
    }
}

TEST(OverlayTextTest, ShareIsTheSceneTimeOverThePass)
{
    // Expected values follow scene time * 100 / (passEnd - passStart), truncated: 2500 * 100 /
    // 10000 = 25, 2999 gives 29, and an empty or backward pass gives 0. In the wrap case
    // (INT32_MIN + 5000) - (INT32_MAX - 4999) is 10000 modulo 2^32, and in the last case 30000000
    // * 100 = 3e9 lies past INT32_MAX.
    EXPECT_EQ(OverlayShare(2500, 1000, 11000), 25);
    EXPECT_EQ(OverlayShare(10000, 1000, 11000), 100);
    EXPECT_EQ(OverlayShare(2999, 0, 10000), 29);   // integer division
    EXPECT_EQ(OverlayShare(2500, 5000, 5000), 0);  // nothing drawn
    EXPECT_EQ(OverlayShare(2500, 6000, 5000), 0);
    // The microsecond clock wraps during the pass: the pass is still 10 000.
    EXPECT_EQ(OverlayShare(2500, INT32_MAX - 4999, INT32_MIN + 5000), 25);
    // A 30 s scene does not overflow the percentage.
    EXPECT_EQ(OverlayShare(30000000, 0, 60000000), 50);
}

TEST(OverlayTextTest, RowShowsSceneTimeLayerMicrosecondsAndShare)
{
    ProbeScene scene;
    scene.id = 3;
    CopyName(scene.name, sizeof scene.name, "backdrop");
    scene.layer = 12;
    scene.timeOffset = -500;
    scene.visible = true;
    char line[256];
    // Id right-aligned in 3, two spaces, the name left-aligned in 25, then scene time, which is
    // the given time plus timeOffset, 10000 - 500 = 9500, in 8, layer in 5, the microseconds 2500
    // in 10, and the share right-aligned in 3 inside "( %)".
    FormatOverlayRow(line, sizeof line, scene, 10000, 2500, OverlayShare(2500, 0, 10000));
    std::string want = Pad("3", 3) + "  " + Pad("backdrop", 25, true) + " " + Pad("9500", 8) + " " + Pad("12", 5) +
                       " " + Pad("2500", 10) + " ( 25%)";
    EXPECT_EQ(std::string(line), want);
}

TEST(OverlayTextTest, LongNamesAreCutAt25Characters)
{
    ProbeScene scene;
    scene.id = 0;
    CopyName(scene.name, sizeof scene.name, "abcdefghijklmnopqrstuvwxyz0123456789");
    scene.layer = 0;
    scene.timeOffset = 0;
    char line[256];
    FormatOverlayRow(line, sizeof line, scene, 0, 0, 0);
    std::string got(line);
    EXPECT_NE(got.find("abcdefghijklmnopqrstuvwxy "), std::string::npos) << got;
    EXPECT_EQ(got.find("z0123"), std::string::npos) << got;
    // 5 + 25 + 1 + 8 + 1 + 5 + 1 + 10 + 7 = 63 characters, the last 7 being " (  0%)", so a long
    // name never widens the row.
    EXPECT_EQ(got.size(), std::string("  0  ").size() + 25 + 1 + 8 + 1 + 5 + 1 + 10 + 7);
}

struct DrawnText {
    double x, y;
    std::string text;
};

// Hook for SetTextHook: context is the vector passed with it, and each drawn line is copied into a
// std::string, so entries outlive the overlay's own buffer.
void Record(void* context, double x, double y, const char* text)
{
    static_cast<std::vector<DrawnText>*>(context)->push_back({x, y, text});
}

// The overlay drawn in a real context, its lines recorded.
class OverlayRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSceneRegistry();
        ResetSceneTable();
        Register("Probe", CreateProbeScene);
        gl = std::make_unique<GLTestContext>(80, 60);
        ASSERT_TRUE(gl->Ok());
        overlay.textures = &server;
        ASSERT_EQ(overlay.Init(0, nullptr), 0);
        server.UploadAll();
        overlay.SetTextHook(Record, &lines);
        overlay.statistics = &frame;
    }
    void TearDown() override
    {
        ResetSceneTable();
        ResetSceneRegistry();
    }
    // Declares the scene, then appends it to frame as the overlay's next row; frame.count counts
    // only scenes added this way.
    Scene* Add(const char* name, bool visible, int32_t layer)
    {
        EXPECT_TRUE(Declare("Probe", name));
        Scene* s = g_sceneTable.scenes[g_sceneTable.count - 1].get();
        s->visible = visible;
        s->layer = layer;
        s->timeOffset = 0;
        frame.scenes[frame.count++] = s;
        return s;
    }
    // Rows are the lines at y >= 105 that start with a right-aligned id.
    std::vector<DrawnText> Rows() const
    {
        std::vector<DrawnText> rows;
        // Keeps y in [105, 380), above the spinner line at 380, and text whose third character is
        // a digit followed by a space, as a right-aligned id of width 3 gives.
        for (const DrawnText& t : lines)
            if (t.y >= 105 && t.y < 380 && t.text.size() > 5 && t.text[3] == ' ' && t.text[2] >= '0' &&
                t.text[2] <= '9')
                rows.push_back(t);
        return rows;
    }

    std::unique_ptr<GLTestContext> gl;
    TextureServer server;
    DebugOverlay overlay;
    FrameStatistics frame;
    std::vector<DrawnText> lines;
};

TEST_F(OverlayRowsTest, OnlyVisibleScenesAreListedUnlessShowAll)
{
    Add("first", true, 5);
    Add("hidden", false, 1);
    Add("third", true, 300);  // never drawn, still visible
    frame.passStart = 0;
    frame.passEnd = 10000;
    frame.frameTimes[0] = 2500;
    frame.frameTimes[2] = 0;

    // Rows are 20 units apart from y 105, and the hidden scene leaves no gap: third is at 125.
    overlay.Render(1000);
    std::vector<DrawnText> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].text.find("first"), std::string::npos);
    EXPECT_NE(rows[0].text.find("2500 ( 25%)"), std::string::npos) << rows[0].text;
    EXPECT_EQ(rows[0].y, 105);
    EXPECT_NE(rows[1].text.find("third"), std::string::npos);
    EXPECT_EQ(rows[1].y, 125);
    // The closing ruling follows the last row.
    bool closing = false;
    for (const DrawnText& t : lines)
        if (t.y == 145 && t.text == std::string(64, '-')) closing = true;
    EXPECT_TRUE(closing);

    lines.clear();
    // With showAll the hidden scene takes the middle row and the last row moves to 145.
    overlay.showAll = 1;
    overlay.Render(1000);
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].text.find("hidden"), std::string::npos);
    EXPECT_EQ(rows[2].y, 145);
}

TEST_F(OverlayRowsTest, NoSceneDrawnGivesEveryShareZero)
{
    Add("a", true, 0);
    Add("b", true, 1);
    // With start equal to end the pass is empty, so every share is 0, printed as "(  0%)" with the
    // percent right-aligned in 3.
    frame.passStart = 777;
    frame.passEnd = 777;
    frame.frameTimes[0] = 0;
    frame.frameTimes[1] = 0;
    overlay.Render(0);
    std::vector<DrawnText> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const DrawnText& r : rows)
        EXPECT_EQ(r.text.substr(r.text.size() - 6), "(  0%)") << r.text;
}

TEST_F(OverlayRowsTest, TimeLineRulingsAndSpinner)
{
    overlay.CommandFloat("fps", 60.0f);
    overlay.CommandFloat("other", 5.0f);
    overlay.Render(3723456);
    char want[256];
    FormatOverlayTime(want, sizeof want, 3723456, 60.0f);
    bool timeLine = false;
    std::vector<std::string> marks;
    for (const DrawnText& t : lines) {
        if (t.x == 10 && t.y == 70 && t.text == want) timeLine = true;
        // Spinner marks are one-character lines at y 380, recorded as x:character code.
        if (t.y == 380 && t.text.size() == 1)
            marks.push_back(std::to_string(int(t.x)) + ":" + std::to_string(uint8_t(t.text[0])));
    }
    EXPECT_TRUE(timeLine);
    // Position 0: the dim, middle and bright marks at places 0, 1 and 2.
    EXPECT_EQ(marks, (std::vector<std::string>{"32:7", "48:254", "64:16"}));

    // Ten frames later everything moved one place; after 70 more the
    // bright mark has wrapped to the start.
    for (int i = 0; i < 9; ++i)
        overlay.Render(0);
    // One Render plus nine more is ten and moves one place; 80 in all is eight places, and with
    // places 0..7 the position wraps to 0 with the tick back at 0.
    EXPECT_EQ(overlay.spinnerPos, 1);
    for (int i = 0; i < 70; ++i)
        overlay.Render(0);
    EXPECT_EQ(overlay.spinnerPos, 0);
    EXPECT_EQ(overlay.spinnerTick, 0);
    lines.clear();
    // At position 7 the marks sit at 32 + 7 * 16 = 144 and then wrap to places 0 and 1.
    overlay.spinnerPos = 7;
    overlay.Render(0);
    marks.clear();
    for (const DrawnText& t : lines)
        if (t.y == 380 && t.text.size() == 1)
            marks.push_back(std::to_string(int(t.x)) + ":" + std::to_string(uint8_t(t.text[0])));
    EXPECT_EQ(marks, (std::vector<std::string>{"144:7", "32:254", "48:16"}));
}

}  // namespace
