#ifndef QUORVEX_CAPTURE_VIDEO_PIPE_H
#define QUORVEX_CAPTURE_VIDEO_PIPE_H

#include <cstdint>
#include <cstdio>
#include <string>

// Frames straight into ffmpeg through a pipe, then the music muxed in: an
// MP4 without a single picture file on disk. The ffmpeg program is
// "ffmpeg" on the PATH, or the one QUORVEX_FFMPEG names.
class VideoPipe {
public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // True when the ffmpeg program runs at all.
    static bool FfmpegAvailable();
    static std::string Ffmpeg();

    // Starts the encoder of the picture track, into a file beside `output`.
    bool Open(const std::string& output, int width, int height, int fps);
    // One frame of RGB rows, bottom row first (as GL reads them back).
    bool Write(const unsigned char* rgbBottomUp);
    // Ends the picture track and muxes it with the WAV file into `output`.
    bool Finish(const std::string& wavPath);

private:
    FILE* pipe = nullptr;
    std::string output;
    std::string videoPath;
    size_t frameBytes = 0;
    bool failed = false;
};

#endif
