#ifndef QUORVEX_DATA_RARPACK_PACK_READER_H
#define QUORVEX_DATA_RARPACK_PACK_READER_H

#include <cstdint>

#include "data/rarpack/pack_log.h"

// An archive held whole in memory. The reader resets `offset` at the start of
// every extraction and leaves it where its walk stopped.
struct PackMemory {
    const unsigned char* data;
    uint32_t size;
    uint32_t offset;
};

// What an open pack keeps between extractions, so that reading the members
// of a solid pack in pack order decodes its chain once: the decoder's state
// and window after the last member decoded, where the walk stopped, the
// names it passed and the key made from the password. A member further on
// carries on from there; one already passed starts the chain again. One
// chain belongs to one pack image; destroy it when the image goes.
struct PackChain;
PackChain* CreatePackChain();
void DestroyPackChain(PackChain* chain);

// How a chain has been used: walks from the pack's first member, walks that
// carried on from an earlier one, and compressed members decoded.
struct PackChainCounts {
    uint32_t starts;
    uint32_t carriedOn;
    uint64_t membersDecoded;
};
PackChainCounts GetPackChainCounts(const PackChain* chain);

// Extracts the member `name` of `archive`. On success (1) *output holds a
// malloc'd block of *size bytes that now belongs to the caller (free() it).
// On failure (0) *output is null and *size 0. The password may be null, and
// so may the chain (then every call walks from the start).
int PackExtract(unsigned char** output, uint32_t* size, const char* name, PackMemory* archive, const char* password,
                PackChain* chain = nullptr);

// Copies `length` bytes at the archive's offset and advances it; 0 (and no
// copy) when that would pass the archive's end or length is 0.
uint32_t PackRead(PackMemory* archive, unsigned char* buffer, uint32_t length);

// Member name match: letter case is ignored and "\\", "/" and "_" are one
// character.
bool SameMemberName(const char* a, const char* b);

// The largest member the reader will extract; bigger ones fail as a block
// that cannot be allocated. Whatever the limit, a member gets no more memory
// than its packed data can decode to.
constexpr uint32_t kDefaultPackMemberLimit = 512u << 20;
void SetPackMemberLimit(uint32_t bytes);
uint32_t PackMemberLimit();

// Diagnostics of the reader (its debug-log lines) can also go to a sink of
// the caller's; see data/rarpack/pack_log.h.

#endif
