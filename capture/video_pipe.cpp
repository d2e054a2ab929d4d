/*
 * Drives ffmpeg through ChildProcess in two runs. Open starts an encoder that reads raw frames
 * from a pipe into `videoPath`, and Write sends `frameBytes` a frame. Finish closes the encoder,
 * runs a second ffmpeg that muxes that track with a WAV into `partPath`, and moves the result over
 * `output`. Fail keeps the first message and sets `failed`, after which Write and Finish return
 * false at once. Abandon, also run by the destructor, stops the encoder and deletes whichever
 * intermediate files are still named.
 */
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
    // A negative status is reported as the process not finishing. A status of 1 reads "it ended
    // with status 1".
    return status < 0 ? std::string("it did not finish") : "it ended with status " + std::to_string(status);
}

}  // namespace

VideoPipe::~VideoPipe() { Abandon(); }

std::string VideoPipe::Ffmpeg()
{
    const char* named = getenv("QUORVEX_FFMPEG");
    // An unset or empty QUORVEX_FFMPEG falls back to the plain name ffmpeg.
    return named && *named ? named : "ffmpeg";
}

bool VideoPipe::FfmpegAvailable()
{
    ChildProcess probe;
    if (!probe.Start({Ffmpeg(), "-version"}, ChildProcess::kNoInput, ChildProcess::kDiscardOutput)) return false;
    // Only an exit status of 0 from "ffmpeg -version" counts as available.
    return probe.Finish() == 0;
}

bool VideoPipe::Fail(const std::string& what)
{
    if (!failed) failure = what;
    // `failed` is set on every call, but `failure` keeps the earliest message, so later messages
    // do not hide it.
    failed = true;
    return false;
}

bool VideoPipe::Open(const std::string& out, const Format& format)
{
    output = out;
    videoPath = out + ".video.mp4";
    partPath = out + ".part";
    // Four bytes a pixel: 1920x1080 gives 1920*1080*4 = 8294400 bytes a Write. The width is cast
    // to size_t before multiplying, so the product is not computed in int.
    frameBytes = static_cast<size_t>(format.width) * format.height * 4;
    // "-i -" reads frames from standard input. "-an" makes this track picture-only, and the music
    // is added by the mux in Finish.
    std::vector<std::string> command = {Ffmpeg(),   "-loglevel",
                                        "error",    "-y",
                                        "-f",       "rawvideo",
                                        "-pix_fmt", format.rgbOrder ? "rgb0" : "bgr0",
                                        "-s",       std::to_string(format.width) + "x" + std::to_string(format.height),
                                        "-r",       std::to_string(format.fps),
                                        "-i",       "-",
                                        "-an"};
    const std::vector<std::string> settings = VideoEncoderArguments(format.quality, format.width, format.height);
    command.insert(command.end(), settings.begin(), settings.end());
    command.insert(command.end(), {"-f", "mp4", videoPath});
    if (!encoder.Start(command, ChildProcess::kPipeInput, ChildProcess::kShowOutput)) {
        return Fail("cannot start " + Ffmpeg() + ": " + strerror(errno));
    }
    return true;
}

bool VideoPipe::Write(const unsigned char* frame)
{
    // Frames are refused without a new message once a failure is recorded or the encoder is not
    // running.
    if (failed || !encoder.Running()) return false;
    if (encoder.Write(frame, frameBytes)) return true;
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
    // The mux copies the picture stream as it is, encodes the WAV to AAC at 192k, and puts the
    // index at the front of the file with +faststart.
    ChildProcess muxer;
    if (!muxer.Start(mux, ChildProcess::kNoInput, ChildProcess::kShowOutput)) {
        return Fail("cannot start " + Ffmpeg() + ": " + strerror(errno));
    }
    const int muxed = muxer.Finish();
    if (muxed != 0)
        return Fail("cannot write " + output + ": " + Ffmpeg() + " could not mux it (" + ExitText(muxed) + ")");
    int error = 0;
    // On a failed move `partPath` is still set, so Abandon removes the part file.
    if (!MoveReplacing(partPath, output, &error)) return Fail("cannot write " + output + ": " + strerror(error));
    // The picture-only track is no longer needed once the output is in place.
    std::remove(videoPath.c_str());
    // Cleared names keep the destructor's Abandon from deleting anything after a success.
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
