#ifndef QUORVEX_CAPTURE_VIDEO_PIPE_H
#define QUORVEX_CAPTURE_VIDEO_PIPE_H

#include <cstdint>
#include <string>

#include "capture/video_quality.h"
#include "platform/child_process.h"

// Frames straight into ffmpeg through a pipe, then the music muxed in: an
// MP4 without a single picture file on disk. The ffmpeg program is
// "ffmpeg" on the PATH, or the one QUORVEX_FFMPEG names. The output appears
// only when it is whole: an earlier file of that name stays until then, and
// nothing of a video that was not finished is left behind.
class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();  // an unfinished video is abandoned
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // True when the ffmpeg program runs at all.
    static bool FfmpegAvailable();
    static std::string Ffmpeg();

    // The frames that come and what becomes of them.
    struct Format {
        int width;
        int height;
        int fps;
        bool rgbOrder;  // four bytes a pixel: red, green, blue, unused; else blue, green, red, unused
        VideoQuality quality;
    };
    // Starts the encoder of the picture track, into a file beside `output`.
    bool Open(const std::string& output, const Format& format);
    // One frame of rows, bottom row first (as GL reads them back), four
    // bytes a pixel in the order of the format.
    bool Write(const unsigned char* frame);
    // Ends the picture track and muxes it with the WAV file into `output`.
    // On false, Failure() says what went wrong.
    bool Finish(const std::string& wavPath);
    // Stops the encoder and removes what it wrote.
    void Abandon();

    // The file that could not be made and why, after a failed Write or Finish.
    const std::string& Failure() const { return failure; }
    // The picture track's file while it is written.
    const std::string& VideoPath() const { return videoPath; }

private:
    bool Fail(const std::string& what);

    ChildProcess encoder;
    std::string output;
    std::string videoPath;
    std::string partPath;
    std::string failure;
    size_t frameBytes = 0;
    bool failed = false;
};

#endif
