#ifndef QUORVEX_CAPTURE_CAPTURE_H
#define QUORVEX_CAPTURE_CAPTURE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/video_quality.h"
#include "engine/capture_rate.h"
#include "platform/frame_reader.h"

class Engine;
class FrameQueue;
class FrameSumFile;
class PngQueue;
class VideoPipe;

struct CaptureOptions {
    std::string dir;
    int32_t fps = kDefaultCaptureFps;
    std::vector<int32_t> frames;                   // script times to write; empty: every frame
    int32_t to = -1;                               // end before this time; -1: none
    std::string video;                             // an MP4 to render instead of PNG files; empty: none
    VideoQuality quality = VideoQuality::kNormal;  // the video's
    bool frameSums = false;                        // a line per frame in DIR/frame-sums.txt instead of PNG files
};

// Plays the demo on a fixed-step clock and writes its frames as PNG files (or
// one sum of each in DIR/frame-sums.txt) and its music as DIR/audio.wav, or
// both into one MP4 through ffmpeg. It drives
// the engine: each step draws a frame, reads it back and moves its own clock
// on, so a frame takes as long as it takes and the video stays smooth.
// Nothing waits on the file being written: the PNG files are compressed on
// worker threads, and a video's frames are read back a frame late where the
// GL allows it and handed to ffmpeg by a thread of their own, while ffmpeg
// encodes on its own threads, all beside the drawing of the next frames.
//
// The first file that cannot be written ends the run: it is named with the
// reason, nothing of it is left, and only files written whole are counted.
// An interrupted capture keeps the frames it wrote and a whole audio.wav up
// to where it stopped; an interrupted render leaves no video behind.
class FrameCapture {
public:
    explicit FrameCapture(const CaptureOptions& options);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Plays the engine (set up, with its music offline) from `start` as
    // Engine::Run does, on the capture's clock, and says on standard error
    // what it wrote; returns ExitStatus().
    int Run(Engine* engine, int32_t start);

    // 0 when every asked-for frame was written, 1 otherwise; after an
    // interrupt, the interrupt's own status.
    int ExitStatus() const;
    int FramesWritten() const { return written; }
    bool AudioWritten() const { return audioWritten; }

    // The clock's next time after `t`: the next fixed step or listed time.
    int32_t NextTime(int32_t t) const;

private:
    void Begin(Engine* engine);
    bool Finished() const;
    void FrameDrawn(int32_t now);  // before the swap: the back buffer holds the frame
    void NextFrame();
    void End();
    // The frame just drawn, bottom row first, three bytes a pixel.
    void ReadBackBuffer(std::vector<unsigned char>* rgb) const;
    void WriteFrame(const char* path);
    void WriteSum(int32_t now);
    void ReportFailures();
    void BeginVideo();
    bool BeginAudio(const std::string& path);
    void EndAudio();
    void EndVideo();
    void ReadVideoFrame();
    void PushVideoFrame();
    void Progress(bool last);
    void Summary();
    void Fail(const std::string& what);
    void WriteFailed(const std::string& path, int error);
    const char* Name() const;
    int32_t EndTime() const;

    CaptureOptions options;
    Engine* engine;
    int64_t ticks = 0;  // the stepped clock: microseconds since the demo clock's start
    int32_t start;
    int32_t current;
    int32_t total;
    int32_t index;
    int32_t written;
    size_t nextListed;
    bool failed;
    bool stopped;  // nothing more can be written: end at once
    bool interrupted;
    bool audio;  // the music is being written to wavPath
    bool audioWritten;
    bool midLine = false;  // a progress line waits for its end
    std::string wavPath;
    uint32_t unread = 0;              // frames drawn and not read back
    std::unique_ptr<PngQueue> queue;  // compresses and writes off the frame loop
    std::unique_ptr<FrameSumFile> sums;
    std::vector<unsigned char> pixels;  // the frame whose sum is taken
    std::unique_ptr<VideoPipe> video;
    FrameReader reader;                  // the video's frames out of the GL
    std::unique_ptr<FrameQueue> frames;  // and on to ffmpeg
    std::vector<unsigned char> block;    // the next frame's pixels
    std::string workDir;                 // where the audio of a video waits for the mux
    std::chrono::steady_clock::time_point began;
};

#endif
