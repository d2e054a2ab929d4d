#include "capture/video_pipe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

// Single quotes for the shell, with any quote inside closed and reopened.
std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

bool Succeeded(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

VideoPipe::~VideoPipe()
{
    if (pipe) pclose(pipe);
    if (!videoPath.empty()) unlink(videoPath.c_str());
}

std::string VideoPipe::Ffmpeg()
{
    const char* named = getenv("QUORVEX_FFMPEG");
    return named && *named ? named : "ffmpeg";
}

bool VideoPipe::FfmpegAvailable()
{
    std::string command = ShellQuote(Ffmpeg()) + " -version >/dev/null 2>&1";
    return Succeeded(system(command.c_str()));
}

bool VideoPipe::Open(const std::string& out, int width, int height, int fps)
{
    output = out;
    videoPath = out + ".video.mp4";
    frameBytes = static_cast<size_t>(width) * height * 3;
    // Rows come bottom first; x264 with 4:2:0 colour wants even sizes.
    std::string command = ShellQuote(Ffmpeg()) + " -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
                          std::to_string(width) + "x" + std::to_string(height) + " -r " + std::to_string(fps) +
                          " -i - -an -vf 'vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2' -c:v libx264 -preset fast"
                          " -crf 18 -pix_fmt yuv420p -f mp4 " +
                          ShellQuote(videoPath);
    // A dying ffmpeg must not take the player with it.
    signal(SIGPIPE, SIG_IGN);
    pipe = popen(command.c_str(), "w");
    return pipe != nullptr;
}

bool VideoPipe::Write(const unsigned char* rgbBottomUp)
{
    if (!pipe || failed) return false;
    if (fwrite(rgbBottomUp, 1, frameBytes, pipe) != frameBytes) failed = true;
    return !failed;
}

bool VideoPipe::Finish(const std::string& wavPath)
{
    if (!pipe) return false;
    bool ok = Succeeded(pclose(pipe)) && !failed;
    pipe = nullptr;
    if (ok) {
        std::string command = ShellQuote(Ffmpeg()) + " -loglevel error -y -i " + ShellQuote(videoPath) + " -i " +
                              ShellQuote(wavPath) + " -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k" +
                              " -movflags +faststart " + ShellQuote(output);
        ok = Succeeded(system(command.c_str()));
    }
    unlink(videoPath.c_str());
    videoPath.clear();
    return ok;
}
