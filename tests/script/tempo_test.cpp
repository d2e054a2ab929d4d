// The tempo line, and times written in beats and rows below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "script/tempo.h"
#include "tests/support/script_fixture.h"

namespace {

// Adds EventTimes to the script fixture: the time of each compiled event, walked from
// script.eventList.head through next in list order.
class TempoTest : public ScriptTest {
protected:
    std::vector<int32_t> EventTimes() const
    {
        std::vector<int32_t> times;
        for (const Event* e = script.eventList.head; e; e = e->next)
            times.push_back(e->time);
        return times;
    }
};

// A fresh Script holds 120 beats per minute and 8 rows a beat with set false; RowAt and TimeAtRow
// convert both ways at that rate.
TEST_F(TempoTest, DefaultsWithoutATempoLine)
{
    Script fresh;
    EXPECT_EQ(fresh.tempo.bpm, 120.0f);
    EXPECT_EQ(fresh.tempo.rowsPerBeat, 8);
    EXPECT_FALSE(fresh.tempo.set);
    // 16 rows a second.
    EXPECT_DOUBLE_EQ(fresh.tempo.RowAt(500), 8.0);
    EXPECT_EQ(fresh.tempo.TimeAtRow(16), 1000);
}

// One timed line compiled after declaring Probe p and a tempo line; what becomes the test name and
// times lists the expected event times.
struct BeatCase {
    const char* what;
    std::string tempo;
    std::string line;
    std::vector<int32_t> times;
};

// At 120 bpm a beat is 60000 / 120 = 500 ms and a row 500 / 8 = 62.5 ms, so 2.5b is 1250 and 96r
// is 6000; at 90 bpm with 3 rows a row is 222.2 ms, rounded to 222; "128.5, 16" shows the comma
// separates too, giving a row of 29.18 ms.
const BeatCase kBeatCases[] = {
    {"beats", "tempo 120 8", "show 16b p 1", {8000}},
    {"fractional beats", "tempo 120 8", "show 2.5b p 1", {1250}},
    {"rows", "tempo 120 8", "show 96r p 1", {6000}},
    {"upper case unit", "tempo 120 8", "hide 4B p", {2000}},
    {"milliseconds stay", "tempo 120 8", "show 1000 p 1", {1000}},
    {"other tempo, beats", "tempo 150 4", "show 1b p 1", {400}},
    {"other tempo, rows", "tempo 150 4", "show 3r p 1", {300}},
    {"fractional bpm", "tempo 128.5, 16", "command 1r p \"x\" 1", {29}},
    {"rounded to the nearest ms", "tempo 90 3", "show 1r p 1", {222}},
    {"negative beats", "tempo 120 8", "show -1b p 1", {-500}},
    {"timer times", "tempo 120 8", "timer 2b p 4b", {1000}},
};

class TempoBeatTest : public TempoTest, public ::testing::WithParamInterface<BeatCase> {};

TEST_P(TempoBeatTest, TimeInMs)
{
    CompileText("declare \"Probe\" \"p\"\n" + GetParam().tempo + "\n" + GetParam().line + "\n");
    // Texts()[0] in the message is only evaluated when the expectation fails, that is, when a box
    // exists.
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    EXPECT_TRUE(script.tempo.set);
    EXPECT_EQ(EventTimes(), GetParam().times);
}

INSTANTIATE_TEST_SUITE_P(Cases, TempoBeatTest, ::testing::ValuesIn(kBeatCases),
                         [](const ::testing::TestParamInfo<BeatCase>& row) {
                             std::string name;
                             for (char c : std::string(row.param.what))
                                 if (isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST_F(TempoTest, SlideStartAndLengthInBeats)
{
    // The slide start 4b is 2000 and its length 2b adds 1000 for an end of 3000; 64b is 32000 and
    // 8r is 8 × 62.5 = 500.
    CompileText("declare \"Probe\" \"p\"\ntempo 120 8\nslide 4b p \"alpha\" 0 1 2b\nduration 64b\nstart 8r\n");
    EXPECT_TRUE(Texts().empty()) << Texts()[0];
    ASSERT_EQ(script.slideList.count, 1);
    EXPECT_EQ(script.slideList.head->startTime, 2000);
    EXPECT_EQ(script.slideList.head->endTime, 3000);
    EXPECT_EQ(script.duration, 32000);
    EXPECT_EQ(script.start, 500);
}

// A script without a tempo line reads as it always did: a beat is no integer.
TEST_F(TempoTest, BeatsWithoutATempoAreNoTimes)
{
    CompileText("declare \"Probe\" \"p\"\nshow 16b p 1\ntempo 120 8\nshow 16b p 1\n");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "Error, line 2: Expected INTEGER parameter 0 (16b)");
    EXPECT_EQ(EventTimes(), std::vector<int32_t>({8000}));
}

TEST_F(TempoTest, OnlyTimesTakeBeats)
{
    // The layer of show and the size of windowsize stay plain integers even after a tempo line.
    CompileText("declare \"Probe\" \"p\"\ntempo 120 8\nshow 0 p 2b\nwindowsize 4b 100\n");
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "Error, line 3: Expected INTEGER parameter 2 (2b)");
    EXPECT_EQ(Texts()[1], "Error, line 4: Expected INTEGER parameter 0 (4b)");
}

TEST_F(TempoTest, NotABeatCount)
{
    // Three of the four bad lines are refused; 1.2.3b reads as 1.2 beats, and 1.2 × 500 = 600.
    CompileText("declare \"Probe\" \"p\"\ntempo 120 8\nshow b p 1\nshow -b p 1\nshow 1x p 1\nshow 1.2.3b p 1\n");
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[0], "Error, line 3: Expected INTEGER parameter 0 (b)");
    EXPECT_EQ(Texts()[1], "Error, line 4: Expected INTEGER parameter 0 (-b)");
    EXPECT_EQ(Texts()[2], "Error, line 5: Expected INTEGER parameter 0 (1x)");
    // A number stops at its second point, as every number of the language.
    EXPECT_EQ(EventTimes(), std::vector<int32_t>({600}));
}

TEST_F(TempoTest, TempoOutOfRangeIsRefused)
{
    // Each line breaks one bound (bpm 0, 1001 or -5, rows 0 or 257); every one is refused and the
    // defaults stay.
    CompileText("tempo 0 8\ntempo 120 0\ntempo 1001 8\ntempo 120 257\ntempo -5 8\n");
    ASSERT_EQ(Texts().size(), 5u);
    EXPECT_EQ(Texts()[0],
              "Error, line 1: Tempo needs beats per minute above 0 and at most 1000, and rows per beat from 1 to 256 "
              "(0, 8)");
    EXPECT_NE(Texts()[3].find("(120, 257)"), std::string::npos) << Texts()[3];
    EXPECT_FALSE(script.tempo.set);
    EXPECT_EQ(script.tempo.bpm, 120.0f);
}

TEST_F(TempoTest, BeatsAreHeldWithin32Bits)
{
    // At 1 bpm and 1 row a beat a beat is 60000 ms, so 99999999 beats is near 6e12 ms: the times
    // clamp to the int32 limits without an error.
    CompileText("declare \"Probe\" \"p\"\ntempo 1 1\nshow 99999999b p 1\nshow -99999999b p 1\n");
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(EventTimes(), std::vector<int32_t>({INT32_MAX, INT32_MIN}));
}

}  // namespace
