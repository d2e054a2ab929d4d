/*
 * Runs the engine on a clock of its own and sends every frame it draws to one of three sinks: PNG
 * files compressed by a PngQueue, a line per frame in a FrameSumFile, or an ffmpeg VideoPipe fed
 * through a FrameReader and a FrameQueue. Run calls Begin, then loops DrawFrame, FrameDrawn
 * (before the swap), ShowFrame and NextFrame until Finished, then calls End, the engine's Finish
 * and Summary. Any failure goes through Fail, which prints only the first one and sets stopped,
 * and stopped ends the loop. The music is captured alongside into audio.wav, either in the output
 * folder or in a scratch folder whose file is handed to the video's Finish.
 */
#include "capture/capture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "capture/frame_queue.h"
#include "capture/frame_sums.h"
#include "capture/png_queue.h"
#include "capture/video_pipe.h"
#include "engine/engine.h"
#include "platform/files.h"
#include "platform/gl.h"
#include "platform/interrupt.h"

namespace {

// In listed-frame mode, every eighth frame that is drawn but not read back is followed by a
// glFinish.
constexpr uint32_t kUnreadFramesPerFinish = 8;
// Frames on their way to ffmpeg: 8 MB each at 1920 x 1080.
constexpr size_t kVideoQueueDepth = 3;

}  // namespace

FrameCapture::FrameCapture(const CaptureOptions& opts)
    : options(opts),
      engine(nullptr),
      start(0),
      current(0),
      total(0),
      index(0),
      written(0),
      nextListed(0),
      failed(false),
      stopped(false),
      interrupted(false),
      audio(false),
      audioWritten(false)
{
    // Sorting and removing duplicates lets NextTime binary-search the listed times and lets
    // nextListed walk them in order. For example, {500, 100, 500} becomes {100, 500}.
    if (options.fps <= 0) options.fps = kDefaultCaptureFps;
    std::sort(options.frames.begin(), options.frames.end());
    options.frames.erase(std::unique(options.frames.begin(), options.frames.end()), options.frames.end());
}

FrameCapture::~FrameCapture()
{
    queue.reset();
    if (frames) frames->Abandon();
    frames.reset();
    sums.reset();
    video.reset();
    // workDir is set only by BeginVideo, so PNG and sum captures keep their audio.wav, while a
    // render's scratch copy is always removed here.
    if (!workDir.empty()) {
        RemoveFile(workDir + "/audio.wav");
        RemoveEmptyFolder(workDir);
    }
}

int FrameCapture::ExitStatus() const
{
    // An interrupt's status wins even over a failure.
    if (interrupted) return InterruptExitStatus();
    return failed ? 1 : 0;
}

const char* FrameCapture::Name() const { return options.video.empty() ? "capture" : "render"; }

void FrameCapture::Fail(const std::string& what)
{
    // The first failure is the one to tell: what follows comes of it.
    if (!failed) {
        // A progress line may still be open on stderr without its newline, so the message starts
        // on a fresh line.
        fprintf(stderr, "%s%s: %s\n", midLine ? "\n" : "", Name(), what.c_str());
        midLine = false;
    }
    failed = true;
    stopped = true;
}

void FrameCapture::WriteFailed(const std::string& path, int error)
{
    // A zero error is replaced by EIO, so the message always carries a reason.
    Fail("cannot write " + path + ": " + strerror(error != 0 ? error : EIO));
}

int32_t FrameCapture::NextTime(int32_t t) const
{
    int64_t fps = options.fps;
    // n is the index of the fixed step at or before t. With start 0, fps 30 and t = 33, n is 0 and
    // the loop below moves it on to 2, the step at 66. If 50 is listed, upper_bound finds it, 50 <
    // 66, and 50 is returned. From 50 the next time is 66 again.
    int64_t n = (static_cast<int64_t>(t) - start) * fps / 1000;
    if (n < 0) n = 0;
    // Computed in 64 bits so that n * 1000 cannot overflow.
    int64_t step = start + n * 1000 / fps;
    while (step <= t) {
        ++n;
        step = start + n * 1000 / fps;
    }
    auto listed = std::upper_bound(options.frames.begin(), options.frames.end(), t);
    if (listed != options.frames.end() && *listed < step) return *listed;
    return static_cast<int32_t>(step);
}

int32_t FrameCapture::EndTime() const
{
    int64_t end = engine->CompiledScript().duration;
    if (options.to >= 0 && options.to < end) end = options.to;
    // The end is the smallest of the script's duration, the --to time and the last listed time +
    // 1, so the last listed frame lies inside [start, end).
    if (!options.frames.empty() && options.frames.back() + 1 < end) end = options.frames.back() + 1;
    return static_cast<int32_t>(end);
}

int FrameCapture::Run(Engine* e, int32_t requestedStart)
{
    ticks = 0;
    // The engine reads `ticks` through this lambda, so the demo's time moves only when NextFrame
    // sets it.
    e->UseClock([this] { return ticks; }, 1000000);
    e->Prepare(requestedStart);
    Begin(e);
    int32_t now = 0;
    while (!Finished() && engine->DrawFrame(&now)) {
        FrameDrawn(now);
        engine->ShowFrame();
        NextFrame();
    }
    // Checked once here and kept, so that End, EndVideo and Summary all see the same answer.
    interrupted = Interrupted();
    End();
    engine->Finish();
    Summary();
    return ExitStatus();
}

void FrameCapture::Begin(Engine* e)
{
    engine = e;
    start = engine->StartTime();
    current = start;
    index = 0;
    // Listed times before the start are passed over here. End reports them after a complete run.
    while (!options.frames.empty() && nextListed < options.frames.size() && options.frames[nextListed] < start) {
        ++nextListed;
    }
    total = 0;
    // Walking NextTime counts the listed times between steps as well. The total drives the
    // progress line and the "nothing to draw" warning.
    for (int32_t t = start, end = EndTime(); t < end; t = NextTime(t))
        ++total;

    began = std::chrono::steady_clock::now();
    if (!options.video.empty()) {
        BeginVideo();
        return;
    }
    int error = 0;
    if (!MakeFolder(options.dir, &error)) {
        fprintf(stderr, "capture: cannot create %s: %s\n", options.dir.c_str(), strerror(error));
        failed = true;
        stopped = true;
        return;
    }
    // On failure, BeginAudio has already reported the error and set stopped, so the loop never
    // starts.
    if (!BeginAudio(options.dir + "/audio.wav")) return;
    if (options.frameSums) {
        // A sum run makes no PngQueue, so FrameDrawn sends every frame to WriteSum.
        sums = std::make_unique<FrameSumFile>();
        if (!sums->Open(options.dir + "/frame-sums.txt", &error)) {
            WriteFailed(sums->Path(), error);
            sums.reset();
            return;
        }
        if (total == 0) fprintf(stderr, "capture: nothing to draw (the demo ends at %d ms)\n", EndTime());
        return;
    }
    // Two frames waiting per worker at most: about 3 MB each at 800 x 600.
    const int workers = PngQueue::DefaultWorkers();
    // The queue holds at most two waiting frames per worker; 4 workers allow 8.
    queue = std::make_unique<PngQueue>(workers, static_cast<size_t>(workers) * 2);
    if (total == 0) fprintf(stderr, "capture: nothing to draw (the demo ends at %d ms)\n", EndTime());
}

bool FrameCapture::BeginAudio(const std::string& path)
{
    wavPath = path;
    audio = engine->Music().BeginCapture(wavPath.c_str());
    if (!audio) {
        WriteFailed(wavPath, engine->Music().CaptureError());
        // A half-made WAV is not left behind.
        RemoveFile(wavPath);
    }
    return audio;
}

void FrameCapture::EndAudio()
{
    if (!audio) return;
    audio = false;
    // audioWritten is set only when the capture closes cleanly. Summary mentions audio.wav only
    // then.
    if (engine->Music().EndCapture()) {
        audioWritten = true;
        return;
    }
    WriteFailed(wavPath, engine->Music().CaptureError());
    RemoveFile(wavPath);
}

void FrameCapture::EndVideo()
{
    if (!video) return;
    if (frames) {
        if (!failed && !interrupted) {
            // Frames are read back a frame late, so any still in the reader are pushed before
            // Finish. The loop stops early if a push fails and sets stopped.
            while (!stopped && reader.Drain(&block))
                PushVideoFrame();
            if (reader.Failed()) Fail("cannot read the frames back from the GL");
            frames->Finish();
        } else {
            // After a failure or an interrupt, the queued frames are abandoned, not written.
            frames->Abandon();
        }
        // Read before the queue is reset, because the count lives in the queue.
        written = frames->Written();
        if (frames->Failed()) Fail(video->Failure());
        frames.reset();
    }
    reader.End();
    // Finish is given the WAV that EndAudio has just closed.
    if (!failed && !interrupted && !video->Finish(wavPath)) {
        // Stopped while the pieces were being put together: not a failure.
        if (Interrupted()) {
            interrupted = true;
        } else {
            Fail(video->Failure());
        }
    }
    video.reset();  // whatever is left of a video not finished goes
}

bool FrameCapture::Finished() const
{
    if (stopped) return true;
    // The --to time is exclusive: a frame at exactly that time is not drawn.
    if (options.to >= 0 && current >= options.to) return true;
    return !options.frames.empty() && current > options.frames.back();
}

void FrameCapture::BeginVideo()
{
    // The sound waits where the system keeps scratch files (TMPDIR).
    int error = 0;
    if (!MakeScratchFolder("quorvex-render", &workDir, &error)) {
        fprintf(stderr, "render: cannot make a scratch folder for the sound: %s\n", strerror(error));
        failed = true;
        stopped = true;
        return;
    }
    if (!BeginAudio(workDir + "/audio.wav")) return;
    const int32_t width = engine->Window()->Width();
    const int32_t height = engine->Window()->Height();
    reader.Begin(width, height);
    video = std::make_unique<VideoPipe>();
    // Tells the pipe whether the reader delivers four-byte RGBX pixels.
    const VideoPipe::Format format = {width, height, options.fps, reader.PixelOrder() == FrameReader::kRgbx,
                                      options.quality};
    if (!video->Open(options.video, format)) {
        Fail(video->Failure());
        return;
    }
    VideoPipe* pipe = video.get();
    frames = std::make_unique<FrameQueue>(
        kVideoQueueDepth, [pipe](const std::vector<unsigned char>& f) { return pipe->Write(f.data()); });
    // A buffer is ready before the first ReadVideoFrame.
    block = frames->TakeBuffer();
    if (total == 0) fprintf(stderr, "render: nothing to draw (the demo ends at %d ms)\n", EndTime());
}

void FrameCapture::ReadBackBuffer(std::vector<unsigned char>* rgb) const
{
    const GLWindow* window = engine->Window();
    // Three bytes a pixel: 800 x 600 needs 1,440,000 bytes.
    rgb->resize(static_cast<size_t>(window->Width()) * window->Height() * 3);
    // A pack alignment of 1 keeps rows unpadded. The GL default of 4 would pad any row whose width
    // * 3 is not a multiple of 4 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window->Width(), window->Height(), GL_RGB, GL_UNSIGNED_BYTE, rgb->data());
}

void FrameCapture::WriteFrame(const char* path)
{
    // The buffer comes from the queue and is moved back into it, so frame storage is reused rather
    // than allocated each frame.
    std::vector<unsigned char> frame = queue->TakeBuffer();
    ReadBackBuffer(&frame);
    queue->Push(path, std::move(frame), engine->Window()->Width(), engine->Window()->Height());
}

void FrameCapture::WriteSum(int32_t now)
{
    ReadBackBuffer(&pixels);
    int error = 0;
    if (sums->Add(index, now, pixels.data(), pixels.size(), &error)) {
        ++written;
        return;
    }
    WriteFailed(sums->Path(), error);
    // The sum file is discarded and the count reset, so Summary reports it as not written.
    sums->Discard();
    written = 0;
}

void FrameCapture::ReportFailures()
{
    if (frames) {
        // Called every frame, it keeps `written` in step with the background writers' count, which
        // includes only whole files.
        written = frames->Written();
        if (frames->Failed()) Fail(video->Failure());
    }
    if (!queue) return;
    PngQueue::Failure failure;
    if (queue->TakeFailure(&failure)) WriteFailed(failure.path, failure.error);
    written = queue->Written();
}

void FrameCapture::FrameDrawn(int32_t now)
{
    if (video) {
        if (frames) ReadVideoFrame();
        return;
    }
    if (!queue && !sums) return;
    char path[4096];
    if (options.frames.empty()) {
        // Frames are named by index, six digits with zeros: index 42 gives frame-000042.png.
        // Listed frames are named by time instead, such as frame-1500.png.
        snprintf(path, sizeof path, "%s/frame-%06d.png", options.dir.c_str(), index);
    } else {
        // NextTime steps exactly onto listed times, so a listed frame is one whose time equals the
        // next listed entry.
        if (nextListed >= options.frames.size() || options.frames[nextListed] != now) {
            // Frames that are not read back still have to be drawn now and
            // then, or the driver keeps queueing steps nobody waits for.
            if (++unread % kUnreadFramesPerFinish == 0) glFinish();
            return;
        }
        ++nextListed;
        snprintf(path, sizeof path, "%s/frame-%d.png", options.dir.c_str(), now);
    }
    if (sums) {
        WriteSum(now);
        return;
    }
    WriteFrame(path);
}

void FrameCapture::ReadVideoFrame()
{
    // False without Failed() means no earlier frame is ready to hand on yet.
    if (reader.Read(&block)) {
        PushVideoFrame();
    } else if (reader.Failed()) {
        Fail("cannot read the frames back from the GL");
    }
}

void FrameCapture::PushVideoFrame()
{
    if (!frames->Push(std::move(block))) Fail(video->Failure());
    // Push took the old buffer, so a fresh one is fetched for the next read.
    block = frames->TakeBuffer();
}

void FrameCapture::NextFrame()
{
    ReportFailures();
    current = NextTime(current);
    ++index;
    // ticks is in microseconds: a current of 1500 with a start of 1000 gives 500000.
    ticks = static_cast<int64_t>(current - start) * 1000;
    // Asks the music capture to reach (current - start) * 441 / 10; 1000 ms after the start gives
    // 44100.
    if (audio && !engine->Music().CaptureUntil(static_cast<uint64_t>(current - start) * 441 / 10)) {
        WriteFailed(wavPath, engine->Music().CaptureError());
    }
    if (!stopped) Progress(false);
}

void FrameCapture::Progress(bool last)
{
    // Prints on every 30th frame, and always on the last call.
    if (!last && index % 30 != 0) return;
    const char* what = Name();
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (index > 0 && index < total) {
        // A linear estimate: 60 of 300 frames in 12 s leaves about 48 s.
        double left = spent / index * (total - index);
        fprintf(stderr, "\r%s: frame %d of %d (%d ms), about %.0f s left ", what, index, total, current, left);
    } else {
        fprintf(stderr, "\r%s: frame %d of %d (%d ms) in %.1f s            ", what, index, total, current, spent);
    }
    // The line ends in \r without a newline, so the next message must break it first.
    midLine = !last;
    if (last) fputc('\n', stderr);
    fflush(stderr);
}

void FrameCapture::End()
{
    // Finish comes first, so the count ReportFailures reads includes every queued frame.
    if (queue) queue->Finish();
    ReportFailures();
    int error = 0;
    if (sums && !sums->Close(&error)) {
        WriteFailed(sums->Path(), error);
        sums->Discard();
        written = 0;
    }
    if (total > 0 && !failed) Progress(true);
    // The WAV is closed before EndVideo hands wavPath to the mux.
    EndAudio();
    EndVideo();
    // A run that stopped early has not missed the times it never came to.
    if (stopped || interrupted) return;
    // A complete run that did not match every listed time fails, naming each time it missed.
    for (size_t i = nextListed; i < options.frames.size(); ++i) {
        fprintf(stderr, "capture: the frame at %d ms was never reached (the demo runs from %d to %d ms)\n",
                options.frames[i], start, EndTime());
        failed = true;
    }
    // These are the times Begin skipped over because they lie before the start.
    for (size_t i = 0; i < options.frames.size() && options.frames[i] < start; ++i) {
        fprintf(stderr, "capture: the frame at %d ms lies before the start (%d ms)\n", options.frames[i], start);
        failed = true;
    }
}

void FrameCapture::Summary()
{
    if (midLine) fputc('\n', stderr);
    midLine = false;
    // A stopped or interrupted run has its summary prefixed with why.
    const char* how = interrupted ? "interrupted; " : stopped ? "stopped; " : "";
    if (!options.video.empty()) {
        if (how[0] != 0) {
            fprintf(stderr, "render: %s%s not written\n", how, options.video.c_str());
        } else if (!failed) {
            fprintf(stderr, "render: %d frame(s) with their music written to %s\n", written, options.video.c_str());
        }
        return;
    }
    if (sums) {
        // A sum file is reported as not written only when nothing was counted and the run failed.
        if (written == 0 && failed) {
            fprintf(stderr, "capture: %s%s not written\n", how, sums->Path().c_str());
        } else {
            fprintf(stderr, "capture: %s%d frame sum(s) written to %s%s\n", how, written, sums->Path().c_str(),
                    audioWritten ? " and audio.wav" : "");
        }
        return;
    }
    if (!queue) return;  // it never began: the failure said why
    fprintf(stderr, "capture: %s%d frame(s)%s written to %s\n", how, written, audioWritten ? " and audio.wav" : "",
            options.dir.c_str());
}
