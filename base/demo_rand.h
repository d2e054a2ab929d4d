#pragma once

#include <cstdint>

// The scenes' one source of random numbers. It yields the sequence glibc's
// rand() yields (the additive feedback generator behind random(), seeded by
// srand()), on every system: the C library's own rand() differs between
// Windows and Linux, and a demo must show the same flares wherever it plays.
// Like rand(), its state is the process's: the player never seeds it, so a
// run starts from the state srand(1) gives.

constexpr int32_t kDemoRandMax = 2147483647;

// A number from 0 to kDemoRandMax, as rand() would give.
int32_t DemoRand();

// Puts the generator where srand(seed) puts rand().
void SeedDemoRand(uint32_t seed);
