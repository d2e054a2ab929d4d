#ifndef QUORVEX_DATA_PACK_PROBE_H
#define QUORVEX_DATA_PACK_PROBE_H

#include <cstdint>
#include <string>

// Whether a pack can serve a demo, and if not, why: a pack that is there but
// cannot be read would otherwise end the demo at once without a word.
enum PackProbe {
    kPackReadable,
    kPackMissing,        // no such file
    kPackNotRar,         // not a RAR archive
    kPackNoMember,       // holds no member of that name
    kPackNeedsPassword,  // the member is encrypted and no password was given
    kPackWrongPassword,  // encrypted and does not unpack: wrong password (or damaged)
    kPackDamaged,        // not encrypted and does not unpack
};

// Tries to unpack `member` from the archive bytes with `password` (may be null).
PackProbe ProbePackBytes(const unsigned char* data, uint32_t size, const char* password, const char* member);
// The same for a pack file.
PackProbe ProbePackFile(const char* path, const char* password, const char* member);

// A short reason for the user, e.g. "wrong password, or the pack is damaged".
const char* PackProbeReason(PackProbe probe);

#endif
