/*
 * Measures time from Start on a counter that can be swapped, by default the steady clock in
 * nanoseconds, and converts counts to milliseconds or other units through MulDiv64. SetCounter and
 * UseSystemCounter change the source and its frequency; start still holds a reading of the old
 * counter, so Start must be called again before reading. Milliseconds adds a fixed offset, and
 * both readings are truncated to 32 bits so that they wrap.
 */
#include "platform/timer.h"

#include <chrono>
#include <utility>

namespace {

// The system's monotonic clock (CLOCK_MONOTONIC here, the performance
// counter on Windows), in nanoseconds.
int64_t SystemCounter()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// steady_clock is converted to nanoseconds above, so its counts grow at one billion per second.
const int64_t kSystemFrequency = 1000000000;

}  // namespace

Timer::Timer() : counter(SystemCounter), start(0), lastReading(0), frequency(kSystemFrequency), offset(0) {}

void Timer::Start() { start = counter(); }

void Timer::SetOffset(int32_t ms) { offset = ms; }

int32_t Timer::Milliseconds()
{
    lastReading = counter() - start;
    int64_t ms = MulDiv64(lastReading, 1000, frequency);
    // The offset is added in unsigned arithmetic so that a sum past INT32_MAX wraps instead of
    // overflowing a signed type.
    return static_cast<int32_t>(static_cast<uint32_t>(ms) + static_cast<uint32_t>(offset));
}

int32_t Timer::Elapsed(int32_t unitsPerSecond)
{
    lastReading = counter() - start;
    // Going through uint64_t keeps only the low 32 bits when the value is narrowed, the same wrap
    // that Milliseconds has.
    return static_cast<int32_t>(
        static_cast<uint64_t>(MulDiv64(lastReading, static_cast<int64_t>(unitsPerSecond), frequency)));
}

int64_t Timer::MulDiv64(int64_t a, int64_t b, int64_t c)
{
    // A counter without a frequency reads as a clock that stands still.
    if (c == 0) return 0;
    // __int128 is a GCC and Clang extension. For example, 10^13 ns times 10^9 units is 10^22, past
    // int64's roughly 9.2*10^18 but well inside 128 bits.
    __int128 product = static_cast<__int128>(a) * b;
    return static_cast<int64_t>(product / c);
}

void Timer::SetCounter(Counter newCounter, int64_t newFrequency)
{
    counter = newCounter ? std::move(newCounter) : Counter(SystemCounter);
    // A frequency of 0 or below becomes 1, so MulDiv64 is never handed c == 0 from a counter set
    // here.
    frequency = newFrequency > 0 ? newFrequency : 1;
}

void Timer::UseSystemCounter() { SetCounter(SystemCounter, kSystemFrequency); }
