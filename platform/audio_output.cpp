/*
 * Wraps one SDL audio device that plays 44100 Hz stereo 16-bit sound through a callback. Open
 * starts SDL's audio subsystem only if it is not already running, opens the device with the
 * caller's fill function, and remembers what it started so that Close undoes exactly that. Every
 * other call checks for an open device first, so a closed output does nothing. QueuedFrames adds
 * the granted buffer to the latency the platform reports.
 */
#include "platform/audio_output.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio_latency.h"

AudioOutput::AudioOutput()
    : device(0), ownsSubsystem(false), fill(nullptr), user(nullptr), bufferFrames(0), queuedFrames(0), openError{}
{
}

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open(Fill f, void* u, int frames)
{
    // A second Open while a device is open keeps the first device and its fill function.
    if (device != 0) return true;
    openError[0] = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_strlcpy(openError, SDL_GetError(), sizeof openError);
            return false;
        }
        // Recorded so that Close, or a failed Open, shuts down only a subsystem this object
        // started.
        ownsSubsystem = true;
    }
    fill = f;
    user = u;
    SDL_AudioSpec want;
    SDL_AudioSpec have;
    std::memset(&want, 0, sizeof want);
    std::memset(&have, 0, sizeof have);
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Clamped to 64..kMaxBufferFrames, so the value fits the 16-bit samples field: 32 becomes 64,
    // and 4096 becomes 1024.
    if (frames < 64) frames = 64;
    if (frames > kMaxBufferFrames) frames = kMaxBufferFrames;
    want.samples = static_cast<uint16_t>(frames);
    want.callback = Callback;
    // The callback finds this object through userdata, so the object must outlive the open device.
    // The destructor closes the device.
    want.userdata = this;
    // No changes allowed: SDL converts for the hardware, the callback always
    // sees 44100 Hz stereo 16-bit.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_strlcpy(openError, SDL_GetError(), sizeof openError);
        if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem = false;
        return false;
    }
    device = id;
    bufferFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    bool simulated = driver != nullptr && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0);
    // The dummy and disk drivers play nothing, so no sound waits after the callback.
    queuedFrames = simulated ? 0 : bufferFrames;
    return true;
}

void AudioOutput::Close()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem = false;
    }
}

void AudioOutput::Resume()
{
    if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void AudioOutput::Pause()
{
    if (device != 0) SDL_PauseAudioDevice(device, 1);
}

void AudioOutput::Lock() const
{
    if (device != 0) SDL_LockAudioDevice(device);
}

void AudioOutput::Unlock() const
{
    if (device != 0) SDL_UnlockAudioDevice(device);
}

int AudioOutput::QueuedFrames() const
{
    // Stays 0 when there is no device or the driver is simulated; the platform latency is added
    // only to a real buffer.
    if (device == 0 || queuedFrames == 0) return queuedFrames;
    return queuedFrames + OutputLatencyFrames(kRate);
}

const char* AudioOutput::DriverName() const
{
    if (device == 0) return "none";
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr ? driver : "unknown";
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes)
{
    AudioOutput* out = static_cast<AudioOutput*>(self);
    // One frame is two 16-bit samples, or 4 bytes, so 2048 bytes are 512 frames.
    out->fill(out->user, reinterpret_cast<int16_t*>(stream), bytes / 4);
}
