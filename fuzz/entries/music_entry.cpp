/*
 * Fuzz entries for the two music sources. Each source is made from the input, rendered for a few
 * buffers, rewound and rendered once more, then deleted; input a source cannot be made from ends
 * the run.
 */
#include <cstdint>
#include <vector>

#include "fuzz/entries/fuzz_entries.h"
#include "platform/module_source.h"
#include "platform/stream_source.h"

namespace {

// A few device buffers of sound, a rewind, and one more.
void Play(MusicSource* source)
{
    std::vector<int16_t> buffer(2 * 1024);
    for (int i = 0; i < 4; ++i) {
        // A render that gives nothing stops the first loop early.
        if (source->Render(buffer.data(), 1024) <= 0) break;
    }
    source->Seek(0);
    source->Render(buffer.data(), 1024);
}

}  // namespace

void FuzzMusicStream(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) return;
    StreamSource* stream = StreamSource::Create(data, static_cast<uint32_t>(size));
    if (!stream) return;
    Play(stream);
    // The stream is also sent to its middle frame, a seek the module is not given.
    stream->Seek(stream->Frames() / 2);
    delete stream;
}

void FuzzMusicModule(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) return;
    ModuleSource* module = ModuleSource::Create(data, static_cast<uint32_t>(size));
    if (!module) return;
    Play(module);
    delete module;
}
