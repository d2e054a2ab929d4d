/*
 * Wraps a libopenmpt module as a MusicSource that renders 16-bit interleaved stereo at 44100 Hz.
 * Create is the only way to make one: it returns null for empty or unreadable bytes, and the
 * object destroys the module it is given. Seek only rewinds; SeekSeconds and the position queries
 * pass straight to libopenmpt.
 */
#include "platform/module_source.h"

#include <libopenmpt/libopenmpt.h>

#include "platform/library_messages.h"

namespace {
const int32_t kRate = 44100;
}

ModuleSource* ModuleSource::Create(const void* data, uint32_t size)
{
    if (data == nullptr || size == 0) return nullptr;
    // No dither: the same module always renders the same samples (captures repeat exactly).
    const openmpt_module_initial_ctl ctls[] = {
        {"dither", "0"},
        {nullptr, nullptr},
    };
    int error = 0;
    // The log follows the library-message setting as it stands when the module is made; changing
    // the setting later does not reach this module.
    openmpt_log_func log = LibraryMessagesShown() ? openmpt_log_func_default : openmpt_log_func_silent;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, log, nullptr, openmpt_error_func_ignore,
                                                                nullptr, &error, nullptr, ctls);
    if (module == nullptr) return nullptr;
    // Played once: a song that jumps back to its start fades out there instead.
    openmpt_module_set_repeat_count(module, 0);
    return new ModuleSource(module);
}

ModuleSource::ModuleSource(openmpt_module* module) : module(module) {}

ModuleSource::~ModuleSource() { openmpt_module_destroy(module); }

int ModuleSource::Render(int16_t* stereo, int frames)
{
    if (frames <= 0) return 0;
    // libopenmpt returns fewer frames than asked, down to 0, once the song is over; MusicMixer
    // takes 0 as the end.
    size_t done = openmpt_module_read_interleaved_stereo(module, kRate, static_cast<size_t>(frames), stereo);
    return static_cast<int>(done);
}

bool ModuleSource::Seek(uint64_t)
{
    openmpt_module_set_position_seconds(module, 0.0);
    return true;
}

void ModuleSource::SeekSeconds(double seconds) { openmpt_module_set_position_seconds(module, seconds); }

double ModuleSource::PositionSeconds() const { return openmpt_module_get_position_seconds(module); }

double ModuleSource::DurationSeconds() const { return openmpt_module_get_duration_seconds(module); }
