#ifndef QUORVEX_PLATFORM_TIMER_H
#define QUORVEX_PLATFORM_TIMER_H

#include <cstdint>

// The high-resolution clock. Readings are 32-bit and wrap; differences of
// readings stay right across the wrap.
class Timer {
public:
    Timer();

    void Start();
    void SetOffset(int32_t ms);
    int32_t Milliseconds();
    int32_t Elapsed(int32_t unitsPerSecond);

    // a * b / c through a 128-bit product, so long runs cannot overflow it.
    static int64_t MulDiv64(int64_t a, int64_t b, int64_t c);

    // The counter a Timer reads. Capture runs replace it by a stepped one.
    typedef int64_t (*CounterFn)();
    static void SetCounter(CounterFn counter, int64_t frequency);
    static void UseSystemCounter();

private:
    int64_t start;
    int64_t lastReading;
    int64_t frequency;
    int32_t offset;
};

#endif
