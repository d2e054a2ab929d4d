#ifndef QUORVEX_PLATFORM_MUSIC_PLAYER_H
#define QUORVEX_PLATFORM_MUSIC_PLAYER_H

#include <cstdint>
#include <memory>

#include "platform/audio_output.h"
#include "platform/music_mixer.h"
#include "platform/wav_writer.h"

class ModuleSource;
class StreamSource;

enum MusicMode { kMusicModule = 1, kMusicStream = 2 };

// The demo's one piece of music: a tracker module (libopenmpt) or a sampled
// stream (libsndfile), read from a block of memory the caller keeps valid and
// unchanged while it is loaded, and played through one SDL audio device.
// Without a sound device everything works and nothing is heard.
class MusicPlayer {
public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Before InitAudio: render only on demand (capture), open no device.
    void SetOffline(bool offline);
    bool Offline() const { return offline; }
    // Before InitAudio: the device buffer in frames (64 to 1024, default 512).
    void SetDeviceBufferFrames(int frames);
    // Live playback keeps the music on the clock that started at Play and
    // SetPosition: when the device falls behind (an underrun, a slow start),
    // the music skips ahead to where it should be. On by default.
    void SetClockLock(bool on);
    // Live editing: SetPosition moves a module too (through libopenmpt's
    // seek), so the music follows every seek. Off by default.
    void SetModuleSeek(bool on) { moduleSeek = on; }
    // Where a module's playback stands, in seconds; 0 without a module.
    double ModulePositionSeconds() const;
    void InitAudio();
    // A nonzero handle, or 0 when the data is not music of that kind.
    uint32_t Load(const void* data, MusicMode mode, uint32_t size);
    // The sample rate of a stream the last Load refused for it (outside
    // StreamSource's range), 0 when it refused none.
    int RefusedSampleRate() const { return refusedRate; }
    void Play();
    // Moves a stream to `ms`; a module always plays from its beginning.
    void SetPosition(uint32_t ms);
    void Stop();

    // Offline capture to a 44100 Hz 16-bit stereo WAV, from the current
    // position on. CaptureUntil renders until the file holds `totalFrames`.
    // Each is false once the file could not be written; CaptureError() is
    // then the system's error code of the first failure.
    bool BeginCapture(const char* wavPath);
    bool CaptureUntil(uint64_t totalFrames);
    bool EndCapture();
    int CaptureError() const { return capture.Error(); }
    uint64_t CapturedFrames() const { return capture.Frames(); }

    // Seconds of music the device has played since Play and SetPosition
    // (frames the callback delivered, less those still queued); compare with
    // the demo clock's time since its start. Offline: the seconds rendered.
    double PlayedSeconds() const;
    bool DeviceOpen() const { return output.IsOpen(); }
    // Frames skipped to keep the music on the clock since Play.
    uint64_t SkippedFrames() const;
    const AudioOutput& Output() const { return output; }

    uint32_t outputRate;
    MusicMode mode;
    uint32_t streamLength;  // bytes of decoded sound in the stream's own format
    uint32_t sampleRate;
    uint32_t channelFlags;  // kFlag8Bit, kFlagMono
    uint32_t lengthSeconds;
    uint32_t moduleHandle;
    uint32_t streamHandle;
    uint32_t positionBytes;  // where the last SetPosition put the stream

    static const uint32_t kFlag8Bit = 1;
    static const uint32_t kFlagMono = 2;

private:
    static void Fill(void* self, int16_t* stereo, int frames);
    void ReleaseMusic();
    void MoveStream(uint32_t ms);
    uint32_t NextHandle();
    // Byte rate of the stream in its own format, every channel counted.
    uint32_t FrameBytes() const;

    AudioOutput output;
    MusicMixer mixer;
    WavWriter capture;
    std::unique_ptr<ModuleSource> module;
    std::unique_ptr<StreamSource> stream;
    uint32_t nextHandle;
    int refusedRate;
    bool offline;
    int deviceBufferFrames;

    // Written by the audio callback, read under the device lock.
    uint64_t deliveredFrames;
    uint64_t lastCallbackTicks;
    int lastCallbackFrames;
    bool counting;
    bool clockLock;
    bool moduleSeek = false;
    uint64_t playTicks;
    uint64_t skippedFrames;

    int16_t renderBuffer[4096 * 2];
};

#endif
