/*
 * Decodes a sampled stream from memory through libsndfile's virtual I/O, whose callbacks read,
 * seek and tell within a Memory block the source owns. Create opens and checks the stream, sizes
 * the chunk buffers and adds a Resampler when the rate is not 44100 Hz. Render reads chunks as
 * stereo floats and either converts them straight to 16-bit or feeds them through the resampler;
 * Seek moves the decoder and restarts the resampler.
 */
#include "platform/stream_source.h"

#include "platform/pcm16.h"
#include "platform/resampler.h"

#include <cmath>
#include <cstring>

namespace {

const int kOutputRate = 44100;
const int kChunkFrames = 1024;

sf_count_t MemLength(void* user) { return static_cast<StreamSource::Memory*>(user)->size; }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    StreamSource::Memory* m = static_cast<StreamSource::Memory*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = m->position;
    else if (whence == SEEK_END) base = m->size;
    else if (whence != SEEK_SET) return -1;
    sf_count_t target = base + offset;
    // A target before the start or past the end is refused and the position kept; the end itself
    // is allowed.
    if (target < 0 || target > m->size) return -1;
    m->position = target;
    return m->position;
}

sf_count_t MemRead(void* buffer, sf_count_t count, void* user)
{
    StreamSource::Memory* m = static_cast<StreamSource::Memory*>(user);
    if (count <= 0) return 0;
    sf_count_t left = m->size - m->position;
    // Reads are cut to what is left, so at the end 0 bytes are returned.
    if (count > left) count = left;
    std::memcpy(buffer, m->data + m->position, static_cast<size_t>(count));
    m->position += count;
    return count;
}

// The stream is opened only for reading, so writes store nothing.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemTell(void* user) { return static_cast<StreamSource::Memory*>(user)->position; }

}  // namespace

StreamSource::StreamSource()
    : memory{nullptr, 0, 0}, file(nullptr), frames(0), channels(0), sampleRate(0), eightBit(false), lost(false)
{
}

StreamSource* StreamSource::Create(const void* data, uint32_t size, int* refusedRate)
{
    // Cleared first so every refusal except the rate check leaves 0.
    if (refusedRate != nullptr) *refusedRate = 0;
    if (data == nullptr || size == 0) return nullptr;
    StreamSource* s = new StreamSource();
    s->memory.data = static_cast<const unsigned char*>(data);
    s->memory.size = size;
    s->memory.position = 0;

    SF_VIRTUAL_IO io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    s->file = sf_open_virtual(&io, SFM_READ, &info, &s->memory);
    if (s->file == nullptr || info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        // Deleting the source closes any file already opened, through the destructor.
        delete s;
        return nullptr;
    }
    // Checked before the resampler is built, since its table grows with the ratio of source rate
    // to output rate.
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate) {
        if (refusedRate != nullptr) *refusedRate = info.samplerate;
        delete s;
        return nullptr;
    }

    int subtype = info.format & SF_FORMAT_SUBMASK;
    s->eightBit = subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
    s->frames = static_cast<uint64_t>(info.frames);
    s->channels = info.channels;
    s->sampleRate = info.samplerate;
    // raw holds one chunk of every channel and chunk the same frames as stereo; ReadStereo never
    // reads more than kChunkFrames.
    s->raw.resize(static_cast<size_t>(kChunkFrames) * s->channels);
    s->chunk.resize(static_cast<size_t>(kChunkFrames) * 2);

    if (s->sampleRate != kOutputRate) {
        s->resampler = std::make_unique<Resampler>(s->sampleRate, kOutputRate);
    }
    return s;
}

StreamSource::~StreamSource()
{
    if (file != nullptr) sf_close(file);
}

int StreamSource::ReadStereo(float* stereo, int count)
{
    // The cap keeps sf_readf_float within raw.
    if (count > kChunkFrames) count = kChunkFrames;
    sf_count_t got = sf_readf_float(file, raw.data(), count);
    if (got <= 0) return 0;
    int n = static_cast<int>(got);
    // A mono sample goes to both sides.
    if (channels == 1) {
        for (int i = 0; i < n; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = raw[i];
    } else {
        // Stereo as it is; of more channels, the front pair (the first two).
        for (int i = 0; i < n; ++i) {
            stereo[2 * i] = raw[static_cast<size_t>(i) * channels];
            stereo[2 * i + 1] = raw[static_cast<size_t>(i) * channels + 1];
        }
    }
    return n;
}

int StreamSource::Render(int16_t* stereo, int count)
{
    if (count <= 0 || lost) return 0;
    int done = 0;
    // At 44100 Hz frames pass straight through; a short read ends the loop.
    if (resampler == nullptr) {
        while (done < count) {
            int n = ReadStereo(chunk.data(), count - done);
            if (n <= 0) break;
            for (int i = 0; i < 2 * n; ++i)
                stereo[2 * done + i] = ToSample16(chunk[i]);
            done += n;
        }
        return done;
    }
    while (done < count) {
        int n = resampler->Pull(stereo + 2 * done, count - done);
        done += n;
        if (n > 0) continue;
        // With nothing ready the resampler needs input: a whole chunk is pushed, or at the
        // stream's end End is called so Pull renders the tail until Finished.
        if (resampler->Finished()) break;
        int got = ReadStereo(chunk.data(), kChunkFrames);
        if (got > 0) resampler->Push(chunk.data(), got);
        else resampler->End();
    }
    return done;
}

bool StreamSource::Seek(uint64_t frame)
{
    // Clamped to the length; at the end Render then returns 0 on either path.
    if (frame > frames) frame = frames;
    sf_count_t at = sf_seek(file, static_cast<sf_count_t>(frame), SEEK_SET);
    // Reset drops history from before the seek, so output restarts at time 0 of the new position.
    if (resampler != nullptr) resampler->Reset();
    // A failed seek leaves the decoder at an unknown place: stay silent then.
    lost = at < 0;
    return !lost;
}
