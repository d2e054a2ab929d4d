#include "capture/frame_sums.h"

#include <cerrno>
#include <cinttypes>

#include "base/little_endian.h"
#include "platform/files.h"

namespace {

constexpr uint64_t kPrime = 0x100000001b3ULL;  // FNV's 64-bit prime: odd, so the multiply is invertible

// A multiply carries a change only upwards; the turn brings the top bits
// down for the next word, so changes in two words cannot cancel so simply.
uint64_t Step(uint64_t lane, uint64_t word)
{
    const uint64_t h = (lane ^ word) * kPrime;
    return h << 31 | h >> 33;
}

uint64_t Word(const unsigned char* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

// The last 1 to 7 bytes, as if the rest of the word were zeros.
uint64_t PartWord(const unsigned char* p, size_t n)
{
    uint64_t w = 0;
    for (size_t i = n; i-- > 0;)
        w = w << 8 | p[i];
    return w;
}

uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

uint64_t FrameSum(const unsigned char* bytes, size_t size)
{
    uint64_t lane[4] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9ce484222325cbf2ULL, 0x2325cbf29ce48422ULL};
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k)
            lane[k] = Step(lane[k], Word(bytes + i + 8 * k));
    }
    for (int k = 0; i < size; ++k, i += 8) {
        const uint64_t w = size - i >= 8 ? Word(bytes + i) : PartWord(bytes + i, size - i);
        lane[k] = Step(lane[k], w);
    }
    uint64_t h = static_cast<uint64_t>(size);
    for (uint64_t l : lane)
        h = Mix(h ^ l);
    return h;
}

FrameSumFile::~FrameSumFile()
{
    if (file) fclose(file);
}

bool FrameSumFile::Open(const std::string& name, int* error)
{
    path = name;
    file = CreateFileNoLink(path, error);
    return file != nullptr;
}

bool FrameSumFile::Add(int32_t index, int32_t time, const unsigned char* pixels, size_t size, int* error)
{
    if (!file) {
        *error = EBADF;
        return false;
    }
    if (fprintf(file, "%06" PRId32 " %" PRId32 " %016" PRIx64 "\n", index, time, FrameSum(pixels, size)) < 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool FrameSumFile::Close(int* error)
{
    if (!file) return true;
    const bool failed = ferror(file) != 0;
    int saved = errno;
    const bool closed = fclose(file) == 0;
    if (!closed) saved = errno;
    file = nullptr;
    if (failed || !closed) {
        *error = saved;
        return false;
    }
    return true;
}

void FrameSumFile::Discard()
{
    if (file) fclose(file);
    file = nullptr;
    RemoveFile(path);
}
