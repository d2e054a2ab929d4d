#ifndef QUORVEX_PACK_WRITER_RAR_WRITER_H
#define QUORVEX_PACK_WRITER_RAR_WRITER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builds a RAR 2.0 archive in memory: stored or compressed members (LZ or
// audio mode), optionally one solid chain, optionally encrypted.

struct PackInput {
    std::string name;  // stored as given; use '\\' between folders
    std::vector<uint8_t> data;
    uint32_t dosTime = 0;  // MS-DOS date and time
    uint32_t attributes = 0x20;
};

enum class AudioChoice { kAuto, kOn, kOff };

struct PackOptions {
    int level = 3;  // 0 stores, 1..5 compress
    AudioChoice audio = AudioChoice::kAuto;
    bool solid = false;
    bool encrypt = false;
    std::string password;
    // A solid chain is planned and written this many symbols at a time
    // (about 16 bytes of memory each); a new segment opens with a table
    // change inside its first member.
    size_t segmentSymbols = 4u << 20;
};

struct PackMemberReport {
    std::string name;
    uint64_t unpacked = 0;
    uint64_t packed = 0;
    uint8_t method = 0x30;
    bool audio = false;
    int channels = 0;
};

// Called with bytes done and bytes in all, now and then.
using PackProgress = std::function<void(uint64_t done, uint64_t total)>;

// Appends the archive to `archive`. Fails (false, with `error` set) on
// names or sizes the format cannot hold.
bool WritePack(const std::vector<PackInput>& members, const PackOptions& options, std::vector<uint8_t>* archive,
               std::vector<PackMemberReport>* report, std::string* error, const PackProgress& progress = nullptr);

// Packed data of one member chain, for tests and benchmarks: compresses
// `members` as one solid chain (or a single member) without headers.
std::vector<std::vector<uint8_t>> CompressChain(const std::vector<const std::vector<uint8_t>*>& members, int level,
                                                AudioChoice audio, int blockSize,
                                                std::vector<bool>* audioUsed = nullptr);

#endif
