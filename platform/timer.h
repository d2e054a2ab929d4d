#ifndef QUORVEX_PLATFORM_TIMER_H
#define QUORVEX_PLATFORM_TIMER_H

#include <cstdint>
#include <functional>

// The high-resolution clock. Readings are 32-bit and wrap; differences of
// readings stay right across the wrap.
class Timer {
public:
    // What a Timer reads: a count that grows at `frequency` per second.
    using Counter = std::function<int64_t()>;

    Timer();  // on the system's monotonic clock

    void Start();
    void SetOffset(int32_t ms);
    int32_t Milliseconds();
    int32_t Elapsed(int32_t unitsPerSecond);

    // This timer reads `counter` from now on (a capture steps its own);
    // Start it again before reading.
    void SetCounter(Counter counter, int64_t frequency);
    void UseSystemCounter();

    // a * b / c through a 128-bit product, so long runs cannot overflow it.
    static int64_t MulDiv64(int64_t a, int64_t b, int64_t c);

private:
    Counter counter;
    int64_t start;
    int64_t lastReading;
    int64_t frequency;
    int32_t offset;
};

#endif
