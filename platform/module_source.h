#ifndef QUORVEX_PLATFORM_MODULE_SOURCE_H
#define QUORVEX_PLATFORM_MODULE_SOURCE_H

#include <cstdint>

#include "platform/music_source.h"

struct openmpt_module;

// A tracker module (any format libopenmpt reads), played once, never looped.
class ModuleSource : public MusicSource {
public:
    // Null when the bytes are not a module libopenmpt can read.
    static ModuleSource* Create(const void* data, uint32_t size);
    ~ModuleSource() override;
    ModuleSource(const ModuleSource&) = delete;
    ModuleSource& operator=(const ModuleSource&) = delete;

    int Render(int16_t* stereo, int frames) override;
    // Only the beginning is a meaningful place for a module; any frame rewinds.
    bool Seek(uint64_t frame) override;

    double DurationSeconds() const;
    // libopenmpt's own seek, for live editing; playback otherwise always
    // starts at the beginning.
    void SeekSeconds(double seconds);
    double PositionSeconds() const;

private:
    explicit ModuleSource(openmpt_module* module);

    openmpt_module* module;
};

#endif
