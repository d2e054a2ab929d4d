/*
 * Works out whether an archive can yield a named member, and if not, why. ProbePackBytes first
 * lists the archive's blocks to find the member and note whether it is encrypted, then runs a full
 * extraction with the password and turns the outcome into a PackProbe value. ProbePackFile loads
 * the whole file into memory, capped at 0x7fffffff bytes, and hands it to ProbePackBytes.
 * PackProbeReason turns a result into a short message.
 */
#include "data/pack_probe.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/rarpack/pack_list.h"
#include "data/rarpack/pack_reader.h"
#include "data/rarpack/rar_format.h"

namespace {

struct MemberSearch {
    const char* name;
    bool found;
    bool encrypted;
};

// Callback for PackListBlocks: only the first file block whose name matches is kept, so a later
// block with the same name cannot change the encryption flag.
void FindMember(const PackBlockInfo& block, void* context)
{
    MemberSearch* search = static_cast<MemberSearch*>(context);
    if (block.type != kBlockFile || search->found) return;
    if (!SameMemberName(block.name, search->name)) return;
    search->found = true;
    search->encrypted = (block.flags & kFileEncrypted) != 0;
}

}  // namespace

PackProbe ProbePackBytes(const unsigned char* data, uint32_t size, const char* password, const char* member)
{
    PackMemory memory{data, size, 0};
    MemberSearch search{member, false, false};
    // A null buffer or a negative listing result both count as not a RAR archive.
    if (!data || PackListBlocks(memory, FindMember, &search) < 0) return kPackNotRar;
    if (!search.found) return kPackNoMember;
    unsigned char* out = nullptr;
    uint32_t outSize = 0;
    // The offset is set back to 0 so that the extraction starts from the archive's first byte.
    memory.offset = 0;
    int ok = PackExtract(&out, &outSize, member, &memory, password);
    // The unpacked bytes are thrown away; only whether extraction succeeded matters.
    free(out);
    if (ok) return kPackReadable;
    if (!search.encrypted) return kPackDamaged;
    // A null or empty password both count as no password given.
    return password && *password ? kPackWrongPassword : kPackNeedsPassword;
}

PackProbe ProbePackFile(const char* path, const char* password, const char* member)
{
    FILE* f = fopen(path, "rb");
    if (!f) return kPackMissing;
    std::vector<unsigned char> bytes;
    // Read in one go where the size is known: growing chunk by chunk copies a
    // large pack several times over.
    long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    // The one-go read runs only when seek and tell succeed and the length fits 31 bits; the vector
    // is then shrunk to what fread actually returned. The loop below reads whatever is left, or
    // the whole file when the size was unknown.
    if (length >= 0 && length <= 0x7fffffffL && fseek(f, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(length));
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    }
    unsigned char chunk[65536];
    size_t n;
    while (bytes.size() <= 0x7fffffffu && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    if (bytes.size() > 0x7fffffffu) bytes.resize(0x7fffffffu);
    return ProbePackBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), password, member);
}

const char* PackProbeReason(PackProbe probe)
{
    switch (probe) {
        case kPackReadable:
            return "readable";
        case kPackMissing:
            return "no such file";
        case kPackNotRar:
            return "not a RAR archive";
        case kPackNoMember:
            return "it holds no script.txt";
        case kPackNeedsPassword:
            return "it is encrypted and no password was given";
        case kPackWrongPassword:
            return "wrong password, or the pack is damaged";
        case kPackDamaged:
            return "the pack is damaged";
    }
    return "unknown";
}
