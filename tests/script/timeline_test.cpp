#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene_registry.h"
#include "script/timeline.h"
#include "tests/support/script_fixture.h"

namespace {

using Calls = std::vector<std::string>;

class TimelineTest : public ScriptTest {
protected:
    // Compiles the lines after a declaration of Probe "a" (and "b").
    ProbeScene* Build(const std::vector<std::string>& lines)
    {
        Note(script.CompileLine(1, "declare \"Probe\" \"a\"", nullptr));
        Note(script.CompileLine(2, "declare \"Probe\" \"b\"", nullptr));
        int n = 3;
        for (const std::string& line : lines)
            Note(script.CompileLine(n++, line.c_str(), nullptr));
        // After BuildArrays the tests index script.slides and script.events, which keep script
        // order, slides and events apart.
        script.BuildArrays();
        EXPECT_TRUE(Texts().empty());
        return Get("a");
    }
    ProbeScene* Get(const char* name) { return static_cast<ProbeScene*>(FindScene(name)); }
    // The calls made since the last Take.
    Calls Take(ProbeScene* p)
    {
        // Calls and values are cleared together so that they stay aligned by index, as the
        // catch-up test reads them.
        Calls c = p->calls;
        p->calls.clear();
        p->values.clear();
        return c;
    }
};

TEST_F(TimelineTest, SlideSendsInterpolatedValuesThenTheEndValueOnce)
{
    ProbeScene* a = Build({"slide 0 a \"alpha\" 0 1 1000"});
    Timeline timeline(&script);
    timeline.Advance(-1);
    EXPECT_TRUE(a->calls.empty());
    const struct {
        int time;
        float value;
    } points[] = {
        {0, 0.0f}, {250, 0.25f}, {500, 0.5f}, {999, 0.999f}, {1000, 1.0f},
    };
    for (const auto& p : points) {
        timeline.Advance(p.time);
        ASSERT_EQ(a->values.size(), 1u) << p.time;
        EXPECT_FLOAT_EQ(a->values[0], p.value) << p.time;
        EXPECT_EQ(a->calls[0].substr(0, 9), "CF alpha ") << p.time;
        // done turns true only on the step that reaches the end time, 1000; the later Advance
        // calls send nothing.
        EXPECT_EQ(script.slides[0]->done, p.time >= 1000) << p.time;
        Take(a);
    }
    EXPECT_EQ(a->values.size(), 0u);
    timeline.Advance(1001);
    timeline.Advance(5000);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(TimelineTest, SlideValuesFollowTheFormulaForAnyRange)
{
    ProbeScene* a = Build({"slide 100 a \"v\" -2 6 300"});  // 100..400, -2 -> 6
    Timeline timeline(&script);
    timeline.Advance(99);
    EXPECT_TRUE(a->values.empty());
    timeline.Advance(175);  // a quarter in
    timeline.Advance(399);
    ASSERT_EQ(a->values.size(), 2u);
    EXPECT_FLOAT_EQ(a->values[0], 0.0f);
    // At 175 the value is -2 + 75 × 8 / 300 = 0, at 399 it is -2 + 299 × 8 / 300, about 5.97; 99
    // is before the start and sends nothing.
    EXPECT_FLOAT_EQ(a->values[1], static_cast<float>(-2.0 + 299.0 * 8.0 / 300.0));
}

TEST_F(TimelineTest, JumpPastTheEndSendsOnlyTheEndValue)
{
    ProbeScene* a = Build({"slide 100 a \"x\" 3 7 200"});
    Timeline timeline(&script);
    timeline.Advance(50);
    // The jump from before the start to past the end at 300 sends no interpolated value, only the
    // end value 7.
    timeline.Advance(10000);
    EXPECT_EQ(Take(a), (Calls{"CF x 7"}));
    timeline.Advance(10016);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(TimelineTest, ZeroAndNegativeDurationsSendTheEndValueOnce)
{
    ProbeScene* a = Build({"slide 500 a \"z\" 0 9 0", "slide 500 a \"n\" 0 4 -100"});
    Timeline timeline(&script);
    timeline.Advance(499);
    EXPECT_TRUE(a->calls.empty());
    // Zero and negative lengths both end as soon as their start is passed, in script order, and
    // never send again.
    timeline.Advance(503);
    EXPECT_EQ(Take(a), (Calls{"CF z 9", "CF n 4"}));
    timeline.Advance(600);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(TimelineTest, EventsFireOnceInScriptOrder)
{
    ProbeScene* a = Build({"show 1000 a 4", "command 500 a \"c\" \"late\"", "command 0 a \"v\" 2.5", "hide 1000 a",
                           "command 2000 a \"v\" 3"});
    Timeline timeline(&script);
    timeline.Advance(-1);
    EXPECT_TRUE(a->calls.empty());
    timeline.Advance(0);
    EXPECT_EQ(Take(a), (Calls{"CF v 2.5"}));
    timeline.Advance(999);
    EXPECT_EQ(Take(a), (Calls{"CS c late"}));
    EXPECT_FALSE(a->visible);
    timeline.Advance(1000);
    // Show then hide at one time: the later line wins.
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->layer, 4);
    // events keeps script order, not time order: index 0 is the show at 1000, 3 the hide at 1000
    // and 4 the command at 2000.
    EXPECT_TRUE(script.events[0]->done);
    EXPECT_TRUE(script.events[3]->done);
    EXPECT_FALSE(script.events[4]->done);
    timeline.Advance(1500);
    EXPECT_TRUE(a->calls.empty());
}

TEST_F(TimelineTest, LaterLineInFileButEarlierTimeFiresAfterInTheSameCall)
{
    ProbeScene* a = Build({"show 1000 a 10", "show 500 a 20"});
    Timeline timeline(&script);
    // Both shows are due in this one call and run in file order, so the 500 line runs last and
    // sets layer 20.
    timeline.Advance(1200);
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(a->layer, 20);
}

TEST_F(TimelineTest, ShowMovesTheSceneToTheNewLayerHideHidesIt)
{
    ProbeScene* a = Build({"show 100 a 200", "show 300 a 3", "hide 400 a"});
    Timeline timeline(&script);
    timeline.Advance(100);
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(a->layer, 200);
    timeline.Advance(300);
    EXPECT_EQ(a->layer, 3);
    timeline.Advance(400);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->layer, 3);
}

TEST_F(TimelineTest, SetupFiresFirstWhateverItsPlaceInTheScript)
{
    ProbeScene* a = Build({"command 0 a \"k\" 1", "show 0 a 1", "setup a \"s\" \"txt\"", "setup a \"f\" 0.5",
                           "slide -5 a \"early\" 0 1 0"});
    Timeline timeline(&script);
    timeline.Advance(-1);
    // At -1 the zero-length slide from -5 sends its end value first, then the setups in script
    // order; the command and show at 0 wait.
    EXPECT_EQ(Take(a), (Calls{"CF early 1", "SS s txt", "SF f 0.5"}));
    EXPECT_FALSE(a->visible);
    timeline.Advance(0);
    EXPECT_EQ(Take(a), (Calls{"CF k 1"}));
    EXPECT_TRUE(a->visible);
}

TEST_F(TimelineTest, SlidesRunBeforeEventsInOneCall)
{
    ProbeScene* a = Build({"command 100 a \"p\" 9", "slide 100 a \"p\" 0 1 1000"});
    Timeline timeline(&script);
    timeline.Advance(100);
    // The slide's start value goes before the command's 9 although the command is written first;
    // at 200 the slide is 100 / 1000 = 0.1 in.
    EXPECT_EQ(Take(a), (Calls{"CF p 0", "CF p 9"}));
    timeline.Advance(200);
    EXPECT_EQ(Take(a), (Calls{"CF p 0.1"}));
}

TEST_F(TimelineTest, OverlappingSlidesBothSendLaterOneLast)
{
    ProbeScene* a = Build({"slide 0 a \"p\" 0 10 100", "slide 0 a \"p\" 100 0 100"});
    Timeline timeline(&script);
    timeline.Advance(50);
    // At 50 the first slide is 0.5 × 10 = 5 and the second 100 - 0.5 × 100 = 50; the later line is
    // sent last.
    EXPECT_EQ(Take(a), (Calls{"CF p 5", "CF p 50"}));
}

TEST_F(TimelineTest, StartTimeCatchUpFiresEverythingDueInScriptOrder)
{
    ProbeScene* a = Build({"slide 0 a \"done\" 0 1 1000", "slide 19000 a \"half\" 0 1 2000", "show 20000 a 5",
                           "command 15000 a \"c\" 1", "show 25000 b 1", "slide 30000 a \"later\" 0 1 10"});
    Timeline timeline(&script);
    // What the frame loop does for a script start of 20000.
    timeline.Advance(-1);
    // Each ms up to 19999 is advanced in turn, then 20000: half, started at 19000 over 2000 ms, is
    // 1000 / 2000 = 0.5 in.
    for (int t = 0; t < 20000; ++t)
        timeline.Advance(t);
    timeline.Advance(20000);
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(a->layer, 5);
    EXPECT_FALSE(Get("b")->visible);
    // The finished slide ended exactly once; the running one has its value for 20000.
    int ends = 0;
    float lastHalf = -1;
    for (size_t i = 0; i < a->calls.size(); ++i) {
        if (a->calls[i] == "CF done 1") ends++;
        if (a->calls[i].rfind("CF half ", 0) == 0) lastHalf = a->values[i];
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(lastHalf, 0.5f);
    EXPECT_TRUE(script.slides[0]->done);
    EXPECT_FALSE(script.slides[1]->done);
    EXPECT_FALSE(script.slides[2]->done);
    EXPECT_TRUE(script.events[1]->done);
    EXPECT_FALSE(script.events[2]->done);
}

TEST_F(TimelineTest, TimerSetsTheSceneClock)
{
    ProbeScene* a = Build({"timer 10000 a 0", "timer 20000 b 5000"});
    ProbeScene* b = Get("b");
    Timeline timeline(&script);
    timeline.Advance(9999);
    EXPECT_EQ(a->timeOffset, 0);
    timeline.Advance(10016);
    // The offset is the timer value minus the event time, not the frame time: 0 - 10000, though it
    // fires in the Advance to 10016.
    EXPECT_EQ(a->timeOffset, -10000);
    // The frame loop renders with now + timeOffset: 16 in that frame.
    EXPECT_EQ(10016 + a->timeOffset, 16);
    timeline.Advance(20000);
    EXPECT_EQ(b->timeOffset, 5000 - 20000);
}

TEST_F(TimelineTest, ExtremeValuesStayInRange)
{
    ProbeScene* a = Build({"timer 0 a 2147483647", "show 0 b 2147483647"});
    Timeline timeline(&script);
    timeline.Advance(0);
    // With the event at 0 the offset is 2147483647 - 0, the largest int32, kept as it is.
    EXPECT_EQ(a->timeOffset, INT32_MAX);
    EXPECT_EQ(Get("b")->layer, INT32_MAX);
}

}  // namespace
