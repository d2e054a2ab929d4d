/*
 * Renders a tracker module to interleaved stereo floats with libopenmpt, and encodes such audio as
 * Ogg Vorbis with libsndfile. The encoder writes through virtual-I/O callbacks into a MemoryFile,
 * a growable byte buffer with its own position. After the encoder is closed, the Ogg pages in the
 * buffer are rewritten with one fixed serial number and fresh checksums.
 */
#include "tools/demo-assets/audio_render.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

bool RenderModule(const std::vector<uint8_t>& module, int sampleRate, RenderedAudio& out)
{
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod) return false;
    // A repeat count of 0 plays the module once, so the read loop below ends.
    openmpt_module_set_repeat_count(mod, 0);
    out.sampleRate = sampleRate;
    out.durationSeconds = openmpt_module_get_duration_seconds(mod);
    out.stereo.clear();
    std::vector<float> left(4096), right(4096);
    for (;;) {
        // Each call renders up to 4096 frames into the split buffers, which are then interleaved
        // left, right; 0 frames means the end.
        size_t n = openmpt_module_read_float_stereo(mod, sampleRate, left.size(), left.data(), right.data());
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            out.stereo.push_back(left[i]);
            out.stereo.push_back(right[i]);
        }
    }
    openmpt_module_destroy(mod);
    return true;
}

namespace {

// libsndfile writes through these callbacks into a growing buffer.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

// Seeking past the end only moves the position; a target before 0 returns -1.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base =
        whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->position : static_cast<sf_count_t>(f->bytes.size()));
    sf_count_t target = base + offset;
    if (target < 0) return -1;
    f->position = target;
    return target;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    // A position at or past the end gives n = 0 through the max.
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - f->position));
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
}

sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<MemoryFile*>(user);
    // Writing past the end grows the buffer, zero-filling any gap a seek left.
    size_t end = static_cast<size_t>(f->position + count);
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, ptr, static_cast<size_t>(count));
    f->position += count;
    return count;
}

sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Builds its 256-entry table on the first call. Bits are taken most significant first, starting
// from 0 with no final inversion, as Ogg page checksums are.
uint32_t OggCrc(const uint8_t* data, size_t size)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

// Gives every page the same serial number and recomputes its checksum.
bool FixSerialNumbers(std::vector<uint8_t>& ogg, uint32_t serial)
{
    // Each page is a 27-byte header whose byte 26 counts the lacing values that follow, and their
    // sum is the body size. For example, with the two values 255 and 10 the page is 27 + 2 + 265 =
    // 294 bytes.
    size_t pos = 0;
    while (pos < ogg.size()) {
        // Anything other than whole pages back to back fails, and the encode then gives no bytes.
        if (ogg.size() - pos < 27 || std::memcmp(&ogg[pos], "OggS", 4) != 0) return false;
        size_t segments = ogg[pos + 26];
        if (ogg.size() - pos < 27 + segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += ogg[pos + 27 + i];
        size_t pageSize = 27 + segments + body;
        if (ogg.size() - pos < pageSize) return false;
        Put32(&ogg[pos + 14], serial);
        // The checksum covers the whole page with its own field zeroed, so the field is cleared
        // first.
        Put32(&ogg[pos + 22], 0);
        Put32(&ogg[pos + 22], OggCrc(&ogg[pos], pageSize));
        pos += pageSize;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const RenderedAudio& audio, double quality)
{
    MemoryFile file;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) return {};
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    sf_set_string(sf, SF_STR_TITLE, "Quorvex Sunset");
    const sf_count_t frames = static_cast<sf_count_t>(audio.Frames());
    // Small blocks: the Vorbis encoder behind libsndfile crashes when handed
    // a whole song at once.
    const sf_count_t kBlock = 4096;
    sf_count_t written = 0;
    while (written < frames) {
        sf_count_t n = std::min(kBlock, frames - written);
        // Samples are interleaved, so frame number written starts at float 2 * written.
        if (sf_writef_float(sf, audio.stereo.data() + 2 * written, n) != n) break;
        written += n;
    }
    // Every failure gives an empty vector, which Add treats as an encoding failure.
    if (sf_close(sf) != 0 || written != frames) return {};
    if (!FixSerialNumbers(file.bytes, 0x51564F47u)) return {};
    return std::move(file.bytes);
}
