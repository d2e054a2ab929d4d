#ifndef QUORVEX_DATA_RARPACK_DECOMPRESS20_H
#define QUORVEX_DATA_RARPACK_DECOMPRESS20_H

#include <cstdint>

// Decodes the current member (g_pack.file) with the RAR 2.0 method into the
// 1 MB `window`; for the requested member the output goes to the result block
// and the caller's byte count. Solid members continue the state of the member
// decoded before them. False when the packed data ran out before the member
// was complete (the decoder then stops at once).
bool Decompress20(unsigned char* window);

// The decoder's state between members: tables, match history, input and
// window positions. The reader has one of its own; an open pack keeps another
// so that its solid chain can carry on where it stopped.
struct Decompress20State;
Decompress20State* CreateDecompress20State();
void DestroyDecompress20State(Decompress20State* state);
// The state the following Decompress20 calls use; null selects the reader's own.
void UseDecompress20State(Decompress20State* state);

// The most bytes Decompress20 can produce from `packedBytes` of packed data,
// whatever the member claims.
uint64_t Decompress20MostOutput(uint32_t packedBytes);

#endif
