#include "base/demo_rand.h"

namespace {

constexpr int kDegree = 31;      // words of state
constexpr int kSeparation = 3;   // distance between the two words summed
constexpr int kDiscarded = 310;  // outputs thrown away after seeding

struct DemoRandState {
    uint32_t words[kDegree];
    int front;  // the word that takes the sum
    int rear;   // the word added to it
};

DemoRandState MakeState(uint32_t seed);

DemoRandState g_demoRand = MakeState(1);

int32_t Next(DemoRandState& s)
{
    s.words[s.front] += s.words[s.rear];
    int32_t result = static_cast<int32_t>(s.words[s.front] >> 1);
    s.front = (s.front + 1) % kDegree;
    s.rear = (s.rear + 1) % kDegree;
    return result;
}

DemoRandState MakeState(uint32_t seed)
{
    DemoRandState s{};
    // The seed is taken as a signed 32-bit word, and 0 is moved to 1, as
    // srand() does.
    int64_t word = static_cast<int32_t>(seed == 0 ? 1 : seed);
    s.words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        // 16807 * word mod (2^31 - 1), by Schrage's method so that a
        // negative seed word maps exactly as in the C library.
        int64_t hi = word / 127773;
        int64_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        s.words[i] = static_cast<uint32_t>(word);
    }
    s.front = kSeparation;
    s.rear = 0;
    for (int i = 0; i < kDiscarded; ++i)
        Next(s);
    return s;
}

}  // namespace

int32_t DemoRand() { return Next(g_demoRand); }

void SeedDemoRand(uint32_t seed) { g_demoRand = MakeState(seed); }
