/*
 * Turns a sync track into a file name and a byte image, reads such bytes back into checked, sorted
 * keys, and saves a track by writing a temporary file that then replaces the target.
 * WriteSyncTrackBytes and ReadSyncTrackBytes share one layout: a 4-byte count, then 9 bytes per
 * key, through Put32 and Get32. ReadSyncTrackBytes tests the count against the size before it
 * reserves memory, then checks each key with CheckSyncKey and finally sorts with SortSyncKeys,
 * emptying the output on every failure. SaveSyncTrackFile only touches `path` in its last step, so
 * a failed save leaves the old file as it was.
 */
#include "sync/track_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "platform/files.h"

namespace {

// Bytes per key on disk: 4 for the row, 4 for the float's bits and 1 for the interpolation, read
// back at p, p + 4 and p + 8.
const size_t kKeyBytes = 9;
// Size of the leading key count; a file shorter than this is refused before anything is read.
const size_t kCountBytes = 4;

// '-' is not among the kept bytes, so a literal '-' in a name is escaped too, and every '-' in an
// encoded name starts a two-digit escape.
bool KeepsItsByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '/';
}

// memcpy copies the float's bits as they are, including any NaN or infinity pattern; refusing such
// values is left to CheckSyncKey on reading.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The inverse of FloatBits: any 32-bit pattern comes back as a float, so a value read from a file
// must still pass CheckSyncKey.
float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// Each escaped byte takes three characters: c >> 4 picks the high hex digit and c & 15 the low
// one, so a space byte becomes "-20". An encoded name is at most three times as long as the name.
std::string EncodeSyncTrackName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Iterating as unsigned char keeps bytes from 0x80 up non-negative, so the shift and the mask
    // index kHex within its 16 digits.
    for (unsigned char c : name) {
        if (KeepsItsByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '-';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// For example, prefix "sync" and name "cam.x" give "sync_cam.x.track"; '/' is kept, so a name
// holding one points into a subfolder.
std::string SyncTrackFileName(const std::string& prefix, const std::string& name)
{
    return prefix + "_" + EncodeSyncTrackName(name) + ".track";
}

std::vector<uint8_t> WriteSyncTrackBytes(const SyncTrack& track)
{
    std::vector<uint8_t> out;
    out.reserve(kCountBytes + track.Keys().size() * kKeyBytes);
    Put32(&out, static_cast<uint32_t>(track.Keys().size()));
    for (const SyncKey& key : track.Keys()) {
        // The cast keeps a negative row's two's-complement bits, and the reader casts them back to
        // int32_t, so negative rows round-trip.
        Put32(&out, static_cast<uint32_t>(key.row));
        Put32(&out, FloatBits(key.value));
        out.push_back(key.interpolation);
    }
    return out;
}

bool ReadSyncTrackBytes(const uint8_t* data, size_t size, std::vector<SyncKey>* keys, std::string* error)
{
    // Cleared first so that every false return below leaves `keys` empty.
    keys->clear();
    if (size < kCountBytes) {
        *error = "too short for a key count (" + std::to_string(size) + " bytes)";
        return false;
    }
    // A count above 2^31 - 1 reads as negative here and is refused by the next test.
    const int32_t count = static_cast<int32_t>(Get32(data));
    if (count < 0) {
        *error = "negative key count " + std::to_string(count);
        return false;
    }
    // Checked against the bytes before anything is allocated for the keys.
    const size_t body = size - kCountBytes;
    // Dividing the body instead of multiplying the count keeps the test free of overflow: a
    // 22-byte file has a body of 18, room for 2 keys, so a count of 3 is refused before reserve
    // asks for memory.
    if (body / kKeyBytes < static_cast<size_t>(count)) {
        *error = std::to_string(count) + " keys need " + std::to_string(static_cast<size_t>(count) * kKeyBytes) +
                 " bytes after the count, the file has " + std::to_string(body);
        return false;
    }
    // Bytes past the last key are refused too: a body of 20 with a count of 2 reports "2 bytes
    // after the last of 2 keys". The check above makes this subtraction non-negative.
    if (body != static_cast<size_t>(count) * kKeyBytes) {
        *error = std::to_string(body - static_cast<size_t>(count) * kKeyBytes) + " bytes after the last of " +
                 std::to_string(count) + " keys";
        return false;
    }
    keys->reserve(static_cast<size_t>(count));
    const uint8_t* p = data + kCountBytes;
    for (int32_t i = 0; i < count; ++i, p += kKeyBytes) {
        SyncKey key;
        key.row = static_cast<int32_t>(Get32(p));
        key.value = BitsFloat(Get32(p + 4));
        key.interpolation = p[8];
        if (const char* wrong = CheckSyncKey(key)) {
            *error = "key " + std::to_string(i) + " (row " + std::to_string(key.row) + ") has " + wrong;
            keys->clear();
            return false;
        }
        keys->push_back(key);
    }
    int32_t repeated = 0;
    // Keys may come in any row order; sorting here gives ReplaceKeys the order it needs.
    if (!SortSyncKeys(keys, &repeated)) {
        *error = "two keys at row " + std::to_string(repeated);
        keys->clear();
        return false;
    }
    return true;
}

bool SaveSyncTrackFile(const std::string& path, const SyncTrack& track, std::string* error)
{
    const std::vector<uint8_t> bytes = WriteSyncTrackBytes(track);
    // The temporary file sits beside the target, so the final move stays within one folder.
    const std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        *error = temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, so the handle is always released, and a failing close
    // counts as a failed write.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        *error = temporary + ": could not be written";
        std::remove(temporary.c_str());
        return false;
    }
    int code = 0;
    // `code` receives an errno value for strerror; the half-written temporary is removed so no
    // ".part" file is left.
    if (!MoveReplacing(temporary, path, &code)) {
        *error = path + ": " + std::strerror(code);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
