#include "data/rarpack/pack_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "base/little_endian.h"
#include "data/rarpack/crc32.h"
#include "data/rarpack/decompress20.h"
#include "data/rarpack/pack_list.h"
#include "data/rarpack/pack_log.h"
#include "data/rarpack/pack_state.h"

PackState g_pack;

struct PackChain {
    // The image the state belongs to.
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    // Whether the walk can carry on at `resumeOffset` with the decoder state
    // and window as the last call left them.
    bool valid = false;
    uint32_t resumeOffset = 0;
    bool decodedInCall = false;
    unsigned char* window = nullptr;
    Decompress20State* decoder = nullptr;
    // Names of the members passed, as compared: a request for one of them
    // starts again, since a walk from the start would stop there.
    std::unordered_set<std::string> passed;
    char password[kPasswordBuffer] = {};
    bool keyReady = false;
    RarCipherKey key = {};
    PackChainCounts counts = {};
};

namespace {

bool g_firstCall = true;
uint32_t g_memberLimit = kDefaultPackMemberLimit;

constexpr unsigned char kOldMarker[4] = {0x52, 0x45, 0x7E, 0x5E};
constexpr uint32_t kMainHeaderSize = 13;
constexpr uint32_t kFileHeaderSize = 32;
constexpr int kNameWork = 512;

// How a walk to the requested member went. A walk that passed something the
// log remarks on (a broken header, a cipher the reader does not know) must
// not be carried on by the next one, which would then pass it in silence.
enum class WalkResult { kFailed, kFound, kFoundPastRemarks };

// How one member went through the decoder; `kRemarked`: decoded, with a
// remark in the log on the way.
enum class MemberResult { kFailed, kDecoded, kRemarked };

// Scratch for stored encrypted members: whole cipher blocks are read here so
// that the last one never lands past the end of the result block.
unsigned char g_scratch[8192];

void Wipe(void* memory, size_t size)
{
    volatile unsigned char* p = static_cast<unsigned char*>(memory);
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void WipePassword()
{
    Wipe(g_pack.password, sizeof g_pack.password);
    Wipe(&g_pack.passwordKey, sizeof g_pack.passwordKey);
    g_pack.keyReady = false;
}

void ForgetChain(PackChain* chain)
{
    chain->valid = false;
    chain->passed.clear();
    Wipe(chain->password, sizeof chain->password);
    Wipe(&chain->key, sizeof chain->key);
    chain->keyReady = false;
}

// The seven bytes every block starts with.
template <typename Header>
void ReadBlockStart(const unsigned char* raw, Header* h)
{
    h->headCrc = Get16(raw);
    h->type = raw[2];
    h->flags = Get16(raw + 3);
    h->headSize = Get16(raw + 5);
}

uint32_t ReadMainHeader()
{
    unsigned char raw[kMainHeaderSize];
    if (PackRead(g_pack.archive, raw, sizeof raw) != sizeof raw) return 0;
    ReadBlockStart(raw, &g_pack.main);
    return sizeof raw;
}

uint32_t ReadFileHeader()
{
    unsigned char raw[kFileHeaderSize];
    if (PackRead(g_pack.archive, raw, sizeof raw) != sizeof raw) return 0;
    FileHeader& h = g_pack.file;
    ReadBlockStart(raw, &h);
    h.packSize = Get32(raw + 7);
    h.unpSize = Get32(raw + 11);
    h.hostOs = raw[15];
    h.fileCrc = Get32(raw + 16);
    h.fileTime = Get32(raw + 20);
    h.unpVer = raw[24];
    h.method = raw[25];
    h.nameSize = Get16(raw + 26);
    h.attributes = Get32(raw + 28);
    g_pack.headerCrc = Crc32Update(kCrc32Start, raw + 2, sizeof raw - 2);
    return sizeof raw;
}

bool CheckSignature()
{
    unsigned char marker[7];
    if (PackRead(g_pack.archive, marker, sizeof marker) != sizeof marker) return false;
    if (memcmp(marker, kRarMarker, 7) == 0 || memcmp(marker, kPellaxMarker, 7) == 0)
        return ReadMainHeader() == kMainHeaderSize;
    if (memcmp(marker, kOldMarker, 4) == 0) {
        PACK_LOG("Attention: format as OLD detected! Can't handel archive!");
    } else {
        PACK_LOG(
            "unknown archive type (only plain RAR supported (normal and solid archives), "
            "SFX and Volumes are NOT supported!)");
    }
    return false;
}

// The header CRC covers header bytes 2..31 and the stored name; a name longer
// than the part taken is checked as stored when the archive holds it whole.
bool HeaderCrcMatches(uint32_t nameTaken)
{
    const PackMemory* a = g_pack.archive;
    const FileHeader& h = g_pack.file;
    uint32_t crc = Crc32Update(g_pack.headerCrc, g_pack.memberName, nameTaken);
    const uint64_t nameEnd = static_cast<uint64_t>(g_pack.blockStart) + kFileHeaderSize + h.nameSize;
    if (h.nameSize > nameTaken && nameEnd <= a->size) {
        crc = Crc32Update(crc, a->data + g_pack.blockStart + kFileHeaderSize + nameTaken, h.nameSize - nameTaken);
    }
    return (Crc32Final(crc) & 0xFFFF) == h.headCrc;
}

// Moves to the next file header or sub-block. Returns the header bytes read
// (32 + name) for a file, 32 for a sub-block, 0 or less at the end of the
// walk. Other blocks are stepped over.
int NextFileBlock()
{
    PackMemory* a = g_pack.archive;
    g_pack.savedFile = g_pack.file;
    int result = 0;
    for (;;) {
        g_pack.blockStart = a->offset;
        if (ReadFileHeader() != kFileHeaderSize) break;
        const FileHeader& h = g_pack.file;
        g_pack.lastBlockType = h.type;
        if (h.headSize < 7) return 0;
        uint64_t next = static_cast<uint64_t>(g_pack.blockStart) + h.headSize;
        if (h.flags & kLongBlock) next += h.packSize;
        if (next <= g_pack.blockStart || next > UINT32_MAX) return 0;
        g_pack.nextBlock = static_cast<uint32_t>(next);

        if (h.type == kBlockFile) {
            const uint32_t take = h.nameSize < kMaxMemberName ? h.nameSize : kMaxMemberName;
            if (take > 0 && PackRead(a, reinterpret_cast<unsigned char*>(g_pack.memberName), take) != take) break;
            g_pack.memberName[take] = 0;
            g_pack.headerBroken = !HeaderCrcMatches(take);
            if (g_pack.headerBroken) PACK_LOG("file header broken");
            return static_cast<int>(kFileHeaderSize + take);
        }
        if (h.type == kBlockSub) {
            result = static_cast<int>(kFileHeaderSize);
            break;
        }
        a->offset = g_pack.nextBlock;
    }
    g_pack.file = g_pack.savedFile;
    a->offset = g_pack.blockStart;
    return result;
}

void CopyName(char* work, const char* name)
{
    int n = 0;
    for (; n < kNameWork - 1 && name[n]; ++n) {
        char c = name[n];
        if (c == '\\' || c == '/') c = '_';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        work[n] = c;
    }
    work[n] = 0;
}

std::string ComparedName(const char* name)
{
    char work[kNameWork];
    CopyName(work, name);
    return work;
}

void CopyStored()
{
    const uint32_t size = g_pack.file.unpSize;
    if (g_pack.encryption == 0) {
        *g_pack.byteCount = ReadPackedData(g_pack.result, size);
        return;
    }
    uint32_t done = 0;
    while (done < size) {
        uint32_t want = size - done;
        want = (want + (kRarCipherBlock - 1)) & ~static_cast<uint32_t>(kRarCipherBlock - 1);
        if (want > sizeof g_scratch || want == 0) want = sizeof g_scratch;
        const uint32_t got = ReadPackedData(g_scratch, want);
        if (got == 0) break;
        const uint32_t use = got < size - done ? got : size - done;
        memcpy(g_pack.result + done, g_scratch, use);
        done += use;
    }
    *g_pack.byteCount = done;
}

// A member's claimed size is taken at its word only as far as its packed
// data can reach, and that data only as far as the archive holds it: a block
// for more would never be filled.
uint32_t ResultCapacity(const FileHeader& h)
{
    const uint64_t start = static_cast<uint64_t>(g_pack.blockStart) + h.headSize;
    const uint64_t held = start < g_pack.archive->size ? g_pack.archive->size - start : 0;
    const uint32_t packed = static_cast<uint32_t>(h.packSize < held ? h.packSize : held);
    uint64_t most = packed;
    if (packed == 0) {
        most = 0;
    } else if (h.method != kMethodStored) {
        most = Decompress20MostOutput(packed);
    }
    return h.unpSize < most ? h.unpSize : static_cast<uint32_t>(most);
}

MemberResult DecodeMember(bool requested)
{
    const FileHeader& h = g_pack.file;
    if (h.unpVer < 13 || h.unpVer > 20) {
        PACK_LOG("unknown compression method");
        return MemberResult::kFailed;
    }
    g_pack.encryption = (g_pack.password[0] && (h.flags & kFileEncrypted)) ? h.unpVer : 0;
    if (g_pack.encryption) {
        if (!g_pack.keyReady) {
            SetKeyFromPassword(&g_pack.passwordKey, g_pack.password);
            g_pack.keyReady = true;
        }
        g_pack.cipher = g_pack.passwordKey;
    }
    g_pack.packedLeft = h.packSize;
    // Packed data starts behind the whole stored header, which may hold more
    // than the 32 bytes and the name the walk has read.
    g_pack.archive->offset = g_pack.blockStart + h.headSize;

    // A member without packed data has nothing to feed the decoder, and a
    // stored member before the requested one in a solid archive does not take
    // part in the decoder's state.
    bool whole = true;
    bool read = false;
    if (h.packSize > 0) {
        if (h.method != kMethodStored) {
            if (g_pack.chain) ++g_pack.chain->counts.membersDecoded;
            whole = Decompress20(g_pack.window);
            read = true;
        } else if (requested) {
            CopyStored();
            read = true;
        }
    }
    // Packed data read under a cipher older than 2.0 is remarked on as it is read.
    const bool remarked = read && g_pack.encryption != 0 && g_pack.encryption < 20;
    const MemberResult done = remarked ? MemberResult::kRemarked : MemberResult::kDecoded;
    if (!requested) return done;
    // A count short of the unpacked size also means a result block that may
    // be smaller than it: the CRC is only taken over a complete member.
    if (!whole || *g_pack.byteCount != h.unpSize || Crc32(g_pack.result, h.unpSize) != h.fileCrc) {
        PACK_LOG("CRC32 error - file couldn't be decompressed correctly!");
        return MemberResult::kFailed;
    }
    return done;
}

WalkResult WalkToMember(bool carryOn)
{
    PackMemory* a = g_pack.archive;
    a->offset = carryOn ? g_pack.chain->resumeOffset : a->offset + g_pack.main.headSize - kMainHeaderSize;
    bool remarked = false;
    for (;;) {
        if (NextFileBlock() <= 0) return WalkResult::kFailed;
        if (g_pack.lastBlockType == kBlockSub) {
            PACK_LOG("Sorry, sub-headers not supported.");
            return WalkResult::kFailed;
        }
        remarked = remarked || g_pack.headerBroken;
        g_pack.found = SameMemberName(g_pack.requested, g_pack.memberName);
        if (g_pack.found) {
            const uint32_t size = g_pack.file.unpSize;
            // Sizes past the signed 32-bit range are beyond what the decoder
            // and the callers count in; the member limit is the caller's say.
            const uint32_t capacity = ResultCapacity(g_pack.file);
            const bool allowed = size <= INT32_MAX && size <= g_memberLimit;
            g_pack.result = allowed ? static_cast<unsigned char*>(malloc(capacity ? capacity : 1)) : nullptr;
            g_pack.resultCapacity = allowed ? capacity : 0;
            *g_pack.byteCount = 0;
            if (!g_pack.result) {
                PACK_LOG("can't allocate memory for the file decompression");
                return WalkResult::kFailed;
            }
        }
        if ((g_pack.main.flags & kMainSolid) || g_pack.found) {
            const MemberResult member = DecodeMember(g_pack.found);
            if (member == MemberResult::kFailed) return WalkResult::kFailed;
            remarked = remarked || member == MemberResult::kRemarked;
        }
        a->offset = g_pack.nextBlock;
        if (g_pack.chain) g_pack.chain->passed.insert(ComparedName(g_pack.memberName));
        if (g_pack.found) return remarked ? WalkResult::kFoundPastRemarks : WalkResult::kFound;
    }
}

// A walk may carry on from where the chain stopped when it would otherwise
// have gone through the same members the same way (same image, same
// password, a solid pack, the member not among those passed); the walk that
// left the chain made no remark on the way (WalkWithChain keeps no other).
bool CanCarryOn(const PackChain* chain)
{
    const PackMemory* a = g_pack.archive;
    return chain->valid && chain->data == a->data && chain->size == a->size && (g_pack.main.flags & kMainSolid) &&
           strcmp(chain->password, g_pack.password) == 0 && chain->passed.count(ComparedName(g_pack.requested)) == 0;
}

bool WalkWithChain(PackChain* chain)
{
    const bool carryOn = CanCarryOn(chain);
    if (!carryOn) {
        ForgetChain(chain);
        chain->data = g_pack.archive->data;
        chain->size = g_pack.archive->size;
        memcpy(chain->password, g_pack.password, sizeof chain->password);
        chain->decodedInCall = false;
        ++chain->counts.starts;
    } else {
        ++chain->counts.carriedOn;
    }
    if (!chain->window) chain->window = static_cast<unsigned char*>(malloc(kWindowSize));
    if (!chain->decoder) chain->decoder = CreateDecompress20State();
    if (!chain->window || !chain->decoder) {
        PACK_LOG("Can't allocate memory for decompression!");
        ForgetChain(chain);
        return false;
    }
    if (chain->keyReady) {
        g_pack.passwordKey = chain->key;
        g_pack.keyReady = true;
    }
    g_pack.decodedInCall = chain->decodedInCall;
    g_pack.window = chain->window;
    UseDecompress20State(chain->decoder);
    const WalkResult walk = WalkToMember(carryOn);
    const bool ok = walk != WalkResult::kFailed;
    UseDecompress20State(nullptr);
    g_pack.window = nullptr;

    chain->valid = walk == WalkResult::kFound && (g_pack.main.flags & kMainSolid);
    if (!chain->valid) {
        ForgetChain(chain);
        return ok;
    }
    chain->resumeOffset = g_pack.archive->offset;
    chain->decodedInCall = g_pack.decodedInCall;
    if (g_pack.keyReady && !chain->keyReady) {
        chain->key = g_pack.passwordKey;
        chain->keyReady = true;
    }
    return ok;
}

struct NameSearch {
    const char* name;
    bool listed;
};

void NoteName(const PackBlockInfo& block, void* context)
{
    NameSearch* search = static_cast<NameSearch*>(context);
    if (block.type == kBlockFile && SameMemberName(block.name, search->name)) search->listed = true;
}

// A name that no file header carries cannot be found by any walk, which in a
// solid pack would decode every member on the way to the end for nothing. The
// headers are read in the clear, so they tell without decoding; only when no
// one hears the walk's messages, which a damaged member on the way could add.
bool SurelyAbsent(const PackMemory* archive, const char* name)
{
    if (LogHeard() || !archive || !archive->data) return false;
    NameSearch search = {name, false};
    if (PackListBlocks(*archive, NoteName, &search) < 0) return false;
    return !search.listed;
}

bool FindAndExtract()
{
    g_pack.found = false;
    if (g_pack.archive) g_pack.archive->offset = 0;
    if (!g_pack.archive || !CheckSignature()) {
        PACK_LOG("Not a RAR file");
        if (g_pack.chain) ForgetChain(g_pack.chain);
        return false;
    }
    if (g_pack.chain) return WalkWithChain(g_pack.chain);
    g_pack.decodedInCall = false;
    g_pack.window = static_cast<unsigned char*>(malloc(kWindowSize));
    if (!g_pack.window) {
        PACK_LOG("Can't allocate memory for decompression!");
        return false;
    }
    const bool ok = WalkToMember(false) != WalkResult::kFailed;
    free(g_pack.window);
    g_pack.window = nullptr;
    return ok;
}

}  // namespace

uint32_t PackRead(PackMemory* archive, unsigned char* buffer, uint32_t length)
{
    if (!archive || !archive->data || length == 0) return 0;
    if (static_cast<uint64_t>(archive->offset) + length > archive->size) return 0;
    memcpy(buffer, archive->data + archive->offset, length);
    archive->offset += length;
    return length;
}

uint32_t ReadPackedData(unsigned char* buffer, uint32_t count)
{
    PackMemory* a = g_pack.archive;
    if (!a || !a->data) return 0;
    const uint32_t want = count < g_pack.packedLeft ? count : g_pack.packedLeft;
    const uint32_t got = PackRead(a, buffer, want);
    g_pack.packedLeft -= got;
    if (got == 0 || g_pack.encryption == 0) return got;
    if (g_pack.encryption < 20) {
        PACK_LOG("Old Crypt() not supported!");
        return got;
    }
    const uint32_t whole = got & ~static_cast<uint32_t>(kRarCipherBlock - 1);
    DecryptBlocks(&g_pack.cipher, buffer, whole / kRarCipherBlock);
    if (whole < got) {
        // Packed data that ends inside a block (a damaged member): decrypt a
        // padded copy rather than touch bytes past the read.
        unsigned char block[kRarCipherBlock] = {};
        memcpy(block, buffer + whole, got - whole);
        DecryptBlock16(&g_pack.cipher, block);
        memcpy(buffer + whole, block, got - whole);
    }
    return got;
}

void SetPackMemberLimit(uint32_t bytes) { g_memberLimit = bytes; }

uint32_t PackMemberLimit() { return g_memberLimit; }

bool SameMemberName(const char* a, const char* b)
{
    char wa[kNameWork], wb[kNameWork];
    CopyName(wa, a);
    CopyName(wb, b);
    return strcmp(wa, wb) == 0;
}

PackChain* CreatePackChain() { return new PackChain(); }

void DestroyPackChain(PackChain* chain)
{
    if (!chain) return;
    ForgetChain(chain);
    free(chain->window);
    DestroyDecompress20State(chain->decoder);
    delete chain;
}

PackChainCounts GetPackChainCounts(const PackChain* chain) { return chain ? chain->counts : PackChainCounts{0, 0, 0}; }

int PackExtract(unsigned char** output, uint32_t* size, const char* name, PackMemory* archive, const char* password,
                PackChain* chain)
{
    if (!output || !size) return 0;
    if (g_firstCall) {
        g_firstCall = false;
        LogOpen(kPackLogDirectory);
    }

    const char* request = name ? name : "";
    size_t n = strnlen(request, kMaxMemberName);
    memcpy(g_pack.requested, request, n);
    g_pack.requested[n] = 0;
    g_pack.archive = archive;
    g_pack.chain = chain;
    g_pack.byteCount = size;
    *size = 0;
    WipePassword();
    if (password) {
        size_t p = strnlen(password, kPasswordBuffer - 1);
        memcpy(g_pack.password, password, p);
    }
    g_pack.result = nullptr;
    g_pack.resultCapacity = 0;

    char archiveText[64];
    if (archive && archive->data) {
        snprintf(archiveText, sizeof archiveText, "pack in memory, %u bytes", archive->size);
    } else {
        snprintf(archiveText, sizeof archiveText, "no pack");
    }
    PACK_LOG("Extracting >%s< from >%s< (password is >%s<)...", g_pack.requested, archiveText,
             g_pack.password[0] ? "***" : "(null)");

    const bool ok = !SurelyAbsent(archive, g_pack.requested) && FindAndExtract();
    WipePassword();
    g_pack.encryption = 0;
    g_pack.chain = nullptr;

    if (ok) {
        PACK_LOG("Extracted %u Bytes.", *size);
    } else {
        free(g_pack.result);
        g_pack.result = nullptr;
        *size = 0;
        PACK_LOG("Error - couldn't extract >%s< and allocated %u Bytes of unused memory!", g_pack.requested, *size);
    }
    *output = g_pack.result;
    g_pack.result = nullptr;
    return ok ? 1 : 0;
}
