/*
 * Checks a Timer that reads ticks from a counter function and a tick rate it is given. A global
 * tick value, read through TestCounter, is set by hand, so each test decides exactly how much time
 * has passed between Start and a reading. The tests cover millisecond and microsecond readings,
 * the millisecond offset, and 32-bit wrap of microsecond readings. They also cover exact scaling
 * through MulDiv64 past 64 bits, and timers that each keep their own counter.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/timer.h"

namespace {

// SetUp resets this to 0 before each test, so every Start in these tests records tick 0.
int64_t g_ticks = 0;
int64_t TestCounter() { return g_ticks; }

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { g_ticks = 0; }
};

TEST_F(TimerTest, ReadsMillisecondsAndMicrosecondsFromTheCounter)
{
    Timer t;
    t.SetCounter(TestCounter, 2000000);
    t.Start();
    // At 2,000,000 ticks a second, 3,000,000 ticks is 1.5 s. That reads as 1500 ms, and
    // Elapsed(1000000) gives 1,500,000 µs.
    g_ticks = 3000000;
    EXPECT_EQ(t.Milliseconds(), 1500);
    EXPECT_EQ(t.Elapsed(1000000), 1500000);
}

TEST_F(TimerTest, OffsetShiftsMillisecondsOnly)
{
    Timer t;
    t.SetCounter(TestCounter, 1000);
    t.SetOffset(5000);
    t.Start();
    EXPECT_EQ(t.Milliseconds(), 5000);
    // The 5000 offset shows in Milliseconds, while Elapsed still reads 0.
    EXPECT_EQ(t.Elapsed(1000000), 0);
    t.SetOffset(-200);
    g_ticks = 100;
    // 100 ticks at 1000 a second is 100 ms, and the -200 offset brings that to -100.
    EXPECT_EQ(t.Milliseconds(), -100);
}

TEST_F(TimerTest, MicrosecondReadingsWrapButDifferencesStayRight)
{
    Timer t;
    t.SetCounter(TestCounter, 1000000);
    t.Start();
    g_ticks = INT32_MAX - 500;
    // This reads INT32_MAX - 500 µs. After 1000 more ticks the reading passes INT32_MAX and comes
    // back negative, yet the unsigned difference is still 1000.
    int32_t before = t.Elapsed(1000000);
    g_ticks += 1000;
    int32_t after = t.Elapsed(1000000);
    EXPECT_LT(after, 0);  // wrapped
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before)), 1000);
}

TEST_F(TimerTest, ProductBeyondSixtyFourBitsStaysExact)
{
    // A 3 GHz counter after 2 hours: d * 1000000 overflows 64 bits.
    const int64_t freq = 3000000000LL;
    // d is 21,600,000,000,000 ticks, and times 1,000,000 that is about 2.16e19, past the int64
    // limit of about 9.22e18.
    const int64_t d = freq * 7200;
    EXPECT_EQ(Timer::MulDiv64(d, 1000000, freq), 7200LL * 1000000);
    EXPECT_EQ(Timer::MulDiv64(-7, 3, 2), -10);  // truncated toward zero
    EXPECT_EQ(Timer::MulDiv64(5, 5, 0), 0);     // no frequency: the clock stands
}

TEST_F(TimerTest, LongRunsKeepMillisecondsRight)
{
    Timer t;
    t.SetCounter(TestCounter, 1000000000);  // nanoseconds, as the system clock
    t.Start();
    g_ticks = 3LL * 3600 * 1000000000;  // three hours
    EXPECT_EQ(t.Milliseconds(), 3 * 3600 * 1000);
    // 10,800,000,000 µs does not fit in 32 bits, so only the low 32 bits are expected.
    EXPECT_EQ(t.Elapsed(1000000), static_cast<int32_t>(static_cast<uint32_t>(10800000000LL)));
}

TEST_F(TimerTest, EachTimerKeepsItsOwnCounter)
{
    // A capture's stepped clock must not reach a timer it was not given.
    Timer stepped;
    stepped.SetCounter(TestCounter, 1000);
    Timer system;
    stepped.Start();
    system.Start();
    g_ticks = 5000;
    EXPECT_EQ(stepped.Milliseconds(), 5000);
    // system keeps the default counter, which has not advanced five seconds since its Start.
    EXPECT_LT(system.Milliseconds(), 5000);
    stepped.UseSystemCounter();
    stepped.Start();
    EXPECT_LT(stepped.Milliseconds(), 5000);
}

}  // namespace
