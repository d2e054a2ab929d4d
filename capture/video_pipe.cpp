#include "capture/video_pipe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace {

std::string ExitText(int status)
{
    return status < 0 ? std::string("it did not finish") : "it ended with status " + std::to_string(status);
}

}  // namespace

VideoPipe::~VideoPipe() { Abandon(); }

std::string VideoPipe::Ffmpeg()
{
    const char* named = getenv("QUORVEX_FFMPEG");
    return named && *named ? named : "ffmpeg";
}

bool VideoPipe::FfmpegAvailable()
{
    ChildProcess probe;
    if (!probe.Start({Ffmpeg(), "-version"}, ChildProcess::kNoInput, ChildProcess::kDiscardOutput)) return false;
    return probe.Finish() == 0;
}

bool VideoPipe::Fail(const std::string& what)
{
    if (!failed) failure = what;
    failed = true;
    return false;
}

bool VideoPipe::Open(const std::string& out, int width, int height, int fps)
{
    output = out;
    videoPath = out + ".video.mp4";
    partPath = out + ".part";
    frameBytes = static_cast<size_t>(width) * height * 3;
    // Rows come bottom first; x264 with 4:2:0 colour wants even sizes.
    const std::vector<std::string> command = {Ffmpeg(),
                                              "-loglevel",
                                              "error",
                                              "-y",
                                              "-f",
                                              "rawvideo",
                                              "-pix_fmt",
                                              "rgb24",
                                              "-s",
                                              std::to_string(width) + "x" + std::to_string(height),
                                              "-r",
                                              std::to_string(fps),
                                              "-i",
                                              "-",
                                              "-an",
                                              "-vf",
                                              "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                              "-c:v",
                                              "libx264",
                                              "-preset",
                                              "fast",
                                              "-crf",
                                              "18",
                                              "-pix_fmt",
                                              "yuv420p",
                                              "-f",
                                              "mp4",
                                              videoPath};
    if (!encoder.Start(command, ChildProcess::kPipeInput, ChildProcess::kShowOutput)) {
        return Fail("cannot start " + Ffmpeg() + ": " + strerror(errno));
    }
    return true;
}

bool VideoPipe::Write(const unsigned char* rgbBottomUp)
{
    if (failed || !encoder.Running()) return false;
    if (encoder.Write(rgbBottomUp, frameBytes)) return true;
    // The encoder has given up (and said why on standard error).
    const int status = encoder.Finish();
    return Fail("cannot write " + videoPath + ": " + Ffmpeg() + " stopped taking frames (" + ExitText(status) + ")");
}

bool VideoPipe::Finish(const std::string& wavPath)
{
    if (failed || !encoder.Running()) return false;
    const int status = encoder.Finish();
    if (status != 0) {
        return Fail("cannot write " + videoPath + ": " + Ffmpeg() + " could not finish it (" + ExitText(status) + ")");
    }
    // Muxed under another name and renamed when whole, so that an earlier
    // video stays until a new one has taken its place.
    const std::vector<std::string> mux = {Ffmpeg(),  "-nostdin",  "-loglevel",  "error", "-y",  "-i",
                                          videoPath, "-i",        wavPath,      "-map",  "0:v", "-map",
                                          "1:a",     "-c:v",      "copy",       "-c:a",  "aac", "-b:a",
                                          "192k",    "-movflags", "+faststart", "-f",    "mp4", partPath};
    ChildProcess muxer;
    if (!muxer.Start(mux, ChildProcess::kNoInput, ChildProcess::kShowOutput)) {
        return Fail("cannot start " + Ffmpeg() + ": " + strerror(errno));
    }
    const int muxed = muxer.Finish();
    if (muxed != 0)
        return Fail("cannot write " + output + ": " + Ffmpeg() + " could not mux it (" + ExitText(muxed) + ")");
    int error = 0;
    if (!MoveReplacing(partPath, output, &error)) return Fail("cannot write " + output + ": " + strerror(error));
    std::remove(videoPath.c_str());
    videoPath.clear();
    partPath.clear();
    return true;
}

void VideoPipe::Abandon()
{
    encoder.Stop();
    if (!videoPath.empty()) std::remove(videoPath.c_str());
    if (!partPath.empty()) std::remove(partPath.c_str());
    videoPath.clear();
    partPath.clear();
}
