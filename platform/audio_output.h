#ifndef QUORVEX_PLATFORM_AUDIO_OUTPUT_H
#define QUORVEX_PLATFORM_AUDIO_OUTPUT_H

#include <cstdint>

// One SDL audio device, 44100 Hz stereo 16-bit, filled by a callback on SDL's
// audio thread. When no device can be opened the output stays closed and
// every call is harmless: the music is silent.
class AudioOutput {
public:
    typedef void (*Fill)(void* user, int16_t* stereo, int frames);

    static const int kRate = 44100;
    // 11.6 ms: the sound is never much behind the picture.
    static const int kBufferFrames = 512;
    static const int kMaxBufferFrames = 1024;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // `frames` is the device buffer asked for, at most kMaxBufferFrames.
    bool Open(Fill fill, void* user, int frames = kBufferFrames);
    void Close();
    bool IsOpen() const { return device != 0; }

    void Resume();
    void Pause();
    // Keeps the callback out while the caller changes what it reads.
    void Lock() const;
    void Unlock() const;

    // Frames of the device buffer, as SDL granted them.
    int BufferFrames() const { return bufferFrames; }
    // Frames still queued after the callback returns: the hardware's own
    // buffer for real drivers, with what the system holds after it where it
    // tells (a browser's audio context), none for SDL's dummy and disk drivers.
    int QueuedFrames() const;
    const char* DriverName() const;
    // Why the last Open failed ("" when it did not).
    const char* OpenError() const { return openError; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device;
    bool ownsSubsystem;
    Fill fill;
    void* user;
    int bufferFrames;
    int queuedFrames;
    char openError[160];
};

#endif
