/*
 * Plays one piece of music, a tracker module or a sound stream, through a MusicMixer. The audio
 * device's callback Fill pulls from the mixer, or, offline, CaptureUntil drains it into a capture
 * file. Load creates the source and returns a nonzero handle; Play rewinds and starts the frame
 * counters; SetPosition seeks and restarts the clock; Stop fades and pauses. State that Fill reads
 * is changed under output.Lock. With clock lock on, Fill skips the music ahead when it lags the
 * time since Play or SetPosition, and PlayedSeconds turns delivered frames into what the listener
 * has heard.
 */
#include "platform/music_player.h"

#include <SDL.h>

#include <cmath>

#include "platform/module_source.h"
#include "platform/music_clock.h"
#include "platform/stream_source.h"

namespace {
const int kStopWaitMs = 100;
}

MusicPlayer::MusicPlayer()
    : outputRate(44100),
      mode(static_cast<MusicMode>(0)),
      streamLength(0),
      sampleRate(0),
      channelFlags(0),
      lengthSeconds(0),
      moduleHandle(0),
      streamHandle(0),
      positionBytes(0),
      nextHandle(1),
      refusedRate(0),
      offline(false),
      deviceBufferFrames(AudioOutput::kBufferFrames),
      deliveredFrames(0),
      lastCallbackTicks(0),
      lastCallbackFrames(0),
      counting(false),
      clockLock(true),
      playTicks(0),
      skippedFrames(0)
{
}

// The device closes before the mixer's source is cleared, so no callback is left rendering while
// the sources are freed afterwards.
MusicPlayer::~MusicPlayer()
{
    output.Close();
    capture.Close();
    mixer.SetSource(nullptr);
}

void MusicPlayer::SetOffline(bool value) { offline = value; }

void MusicPlayer::SetDeviceBufferFrames(int frames) { deviceBufferFrames = frames; }

void MusicPlayer::SetClockLock(bool on)
{
    output.Lock();
    clockLock = on;
    output.Unlock();
}

uint64_t MusicPlayer::SkippedFrames() const
{
    output.Lock();
    uint64_t n = skippedFrames;
    output.Unlock();
    return n;
}

void MusicPlayer::InitAudio()
{
    if (offline || output.IsOpen()) return;
    // No device (or no sound system at all): the music stays silent.
    output.Open(Fill, this, deviceBufferFrames);
}

// Catches up before rendering. Skipped frames count as delivered, and QueuedFrames is subtracted
// so that only sound already heard is compared with the clock.
void MusicPlayer::Fill(void* self, int16_t* stereo, int frames)
{
    MusicPlayer* p = static_cast<MusicPlayer*>(self);
    uint64_t now = SDL_GetPerformanceCounter();
    if (p->counting && p->clockLock && p->mixer.Playing()) {
        double elapsed = static_cast<double>(now - p->playTicks) / static_cast<double>(SDL_GetPerformanceFrequency());
        uint64_t skip = FramesBehindClock(elapsed, p->deliveredFrames, p->output.QueuedFrames(), p->outputRate);
        if (skip > 0) {
            p->mixer.Skip(skip);
            p->deliveredFrames += skip;
            p->skippedFrames += skip;
        }
    }
    p->mixer.Render(stereo, frames);
    // The size and hand-over time of this buffer let PlayedSeconds interpolate within it.
    if (p->counting) {
        p->deliveredFrames += static_cast<uint64_t>(frames);
        p->lastCallbackFrames = frames;
        p->lastCallbackTicks = now;
    }
}

// The mixer's pointer is cleared under the lock before the sources are freed, so the callback is
// not left holding a pointer to a freed source.
void MusicPlayer::ReleaseMusic()
{
    output.Pause();
    output.Lock();
    mixer.SetSource(nullptr);
    counting = false;
    output.Unlock();
    module.reset();
    stream.reset();
}

// Returns 0 and leaves no music loaded when the bytes cannot be read; any mode other than
// kMusicModule is loaded as a stream.
uint32_t MusicPlayer::Load(const void* data, MusicMode newMode, uint32_t size)
{
    mode = newMode;
    if (moduleHandle != 0 || streamHandle != 0 || module != nullptr || stream != nullptr) {
        ReleaseMusic();
    }
    moduleHandle = 0;
    streamHandle = 0;
    streamLength = 0;
    sampleRate = 0;
    channelFlags = 0;
    lengthSeconds = 0;
    positionBytes = 0;
    refusedRate = 0;

    if (newMode == kMusicModule) {
        module.reset(ModuleSource::Create(data, size));
        if (module == nullptr) return 0;
        moduleHandle = NextHandle();
        output.Lock();
        mixer.SetSource(module.get());
        output.Unlock();
        output.Resume();
        return moduleHandle;
    }

    stream.reset(StreamSource::Create(data, size, &refusedRate));
    if (stream == nullptr) return 0;
    streamHandle = NextHandle();
    sampleRate = static_cast<uint32_t>(stream->SampleRate());
    channelFlags = (stream->EightBit() ? kFlag8Bit : 0) | (stream->Channels() == 1 ? kFlagMono : 0);
    uint64_t bytes = stream->Frames() * FrameBytes();
    // 32-bit as the engine expects; beyond 4 GiB of sound it saturates.
    streamLength = bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    uint64_t bytesPerSecond = static_cast<uint64_t>(sampleRate) * FrameBytes();
    // For 44100 Hz 16-bit stereo, FrameBytes is 4, so one second is 176400 bytes and lengthSeconds
    // is streamLength divided by that, rounded down.
    lengthSeconds = static_cast<uint32_t>(streamLength / bytesPerSecond);
    output.Lock();
    mixer.SetSource(stream.get());
    output.Unlock();
    output.Resume();
    return streamHandle;
}

uint32_t MusicPlayer::NextHandle()
{
    if (nextHandle == 0) nextHandle = 1;  // 0 means "none"
    return nextHandle++;
}

uint32_t MusicPlayer::FrameBytes() const
{
    if (stream == nullptr) return 0;
    return static_cast<uint32_t>(stream->Channels()) * (stream->EightBit() ? 1u : 2u);
}

void MusicPlayer::Play()
{
    if (moduleHandle == 0 && streamHandle == 0) return;
    output.Lock();
    MusicSource* source = moduleHandle != 0 ? static_cast<MusicSource*>(module.get()) : stream.get();
    source->Seek(0);
    mixer.SetSource(source);
    mixer.Start();
    deliveredFrames = 0;
    lastCallbackFrames = 0;
    lastCallbackTicks = SDL_GetPerformanceCounter();
    playTicks = lastCallbackTicks;
    skippedFrames = 0;
    counting = true;
    output.Unlock();
    output.Resume();
}

void MusicPlayer::SetPosition(uint32_t ms)
{
    if (moduleHandle == 0 && streamHandle == 0) return;
    // Streams move by bytes through MoveStream; a module moves only when moduleSeek is set,
    // through libopenmpt's own seek.
    if (streamHandle != 0 && mode != kMusicModule) MoveStream(ms);
    if (moduleHandle != 0 && moduleSeek) {
        output.Lock();
        module->SeekSeconds(ms / 1000.0);
        output.Unlock();
    }
    // The demo clock starts right after this call: measure the live
    // position from here, not from Play, so that a slow seek costs nothing.
    output.Lock();
    if (counting) {
        deliveredFrames = 0;
        lastCallbackFrames = 0;
        lastCallbackTicks = SDL_GetPerformanceCounter();
        playTicks = lastCallbackTicks;
    }
    output.Unlock();
}

void MusicPlayer::MoveStream(uint32_t ms)
{
    float position;
    if (lengthSeconds != 0) {
        // The byte rate is taken as streamLength / lengthSeconds. A 10.5 s stream of 44100 Hz
        // 16-bit stereo has 1852200 bytes and lengthSeconds 10, so 5000 ms lands at 926100 bytes,
        // a little past the exact 882000.
        position =
            static_cast<float>(ms) * 0.001f * static_cast<float>(streamLength) / static_cast<float>(lengthSeconds);
    } else {
        // Shorter than a second: whole seconds would divide by zero, so the
        // stream's true byte rate places it (past its end: silence).
        position =
            static_cast<float>(ms) * 0.001f * static_cast<float>(static_cast<uint64_t>(sampleRate) * FrameBytes());
    }
    uint32_t bytes;
    // The negated test puts zero, negative and NaN positions at the start. Huge ones saturate
    // before the cast, so the float-to-integer conversion stays in range.
    if (!(position > 0.0f)) bytes = 0;
    else if (position >= 4294967295.0f) bytes = 0xFFFFFFFFu;
    else bytes = static_cast<uint32_t>(position);
    if (bytes > streamLength) bytes = streamLength;
    uint32_t frameBytes = FrameBytes();
    // Rounded down to whole frames: with 4-byte frames, 926101 becomes 926100, which is frame
    // 231525.
    bytes -= bytes % frameBytes;
    positionBytes = bytes;
    output.Lock();
    stream->Seek(bytes / frameBytes);
    output.Unlock();
}

void MusicPlayer::Stop()
{
    if (moduleHandle == 0 && streamHandle == 0) return;
    output.Lock();
    mixer.BeginFade();
    output.Unlock();
    // Without an open device nothing renders the fade here; the mixer stays mid-fade until
    // CaptureUntil renders it.
    if (!output.IsOpen()) return;
    // Let the callback play the short fade out before the device stops.
    for (int waited = 0; waited < kStopWaitMs; ++waited) {
        output.Lock();
        bool done = !mixer.Playing();
        output.Unlock();
        if (done) break;
        SDL_Delay(1);
    }
    output.Pause();
}

bool MusicPlayer::BeginCapture(const char* wavPath)
{
    // The device's callback would pull the same music: capture is offline only.
    if (output.IsOpen() || capture.IsOpen()) return false;
    if (!capture.Open(wavPath)) return false;
    deliveredFrames = 0;
    return true;
}

bool MusicPlayer::CaptureUntil(uint64_t totalFrames)
{
    if (!capture.IsOpen()) return false;
    const uint64_t chunk = sizeof renderBuffer / sizeof renderBuffer[0] / 2;
    // capture.Frames() counts what has been written, so totalFrames is an absolute target: asking
    // again for the same total writes nothing. Each pass renders at most what renderBuffer holds.
    while (capture.Frames() < totalFrames) {
        uint64_t n = totalFrames - capture.Frames();
        if (n > chunk) n = chunk;
        mixer.Render(renderBuffer, static_cast<int>(n));
        if (counting) deliveredFrames += n;
        if (!capture.Write(renderBuffer, static_cast<uint32_t>(n))) return false;
    }
    return true;
}

bool MusicPlayer::EndCapture() { return capture.Close(); }

double MusicPlayer::ModulePositionSeconds() const
{
    if (module == nullptr) return 0.0;
    output.Lock();
    double seconds = module->PositionSeconds();
    output.Unlock();
    return seconds;
}

double MusicPlayer::PlayedSeconds() const
{
    output.Lock();
    uint64_t delivered = deliveredFrames;
    uint64_t ticks = lastCallbackTicks;
    int last = lastCallbackFrames;
    bool live = counting;
    output.Unlock();
    if (!live) return 0.0;
    if (!output.IsOpen()) return static_cast<double>(delivered) / outputRate;
    // The last buffer plays out from the moment it was handed over.
    double since =
        static_cast<double>(SDL_GetPerformanceCounter() - ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
    double into = since * outputRate;
    if (into > last) into = last;
    // For example, 10000 frames delivered, a last buffer of 1024 frames handed over 10 ms ago and
    // 2048 frames still queued give into = 441 and 10000 - 1024 + 441 - 2048 = 7369 frames heard,
    // about 0.167 s. Capping into at the buffer's length keeps a late callback from letting the
    // time run on.
    double frames = static_cast<double>(delivered) - last + into - output.QueuedFrames();
    if (frames < 0.0) frames = 0.0;
    return frames / outputRate;
}
