#ifndef QUORVEX_DATA_RARPACK_RAR_FORMAT_H
#define QUORVEX_DATA_RARPACK_RAR_FORMAT_H

// The fixed numbers of the RAR 2.0 archive layout, shared by the reader, the
// block lister and the writer.

#include <cstdint>

constexpr unsigned char kRarMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr unsigned char kPellaxMarker[7] = {'P', 'e', 'l', 'l', 'a', 'x', '!'};

enum : uint8_t { kBlockMain = 0x73, kBlockFile = 0x74, kBlockSub = 0x77 };
enum : uint16_t {
    kMainSolid = 0x0008,
    kFileEncrypted = 0x0004,
    kFileSolid = 0x0010,
    kFileDictionary1M = 0x0080,
    kLongBlock = 0x8000,
};
constexpr uint8_t kMethodStored = 0x30;
constexpr uint8_t kHostWin32 = 2;
constexpr uint8_t kUnpackVersion20 = 20;
constexpr int kMaxMemberName = 259;  // name bytes taken from a file header

#endif
