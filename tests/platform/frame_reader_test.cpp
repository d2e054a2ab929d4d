// Frames read back from a real GL (llvmpipe on the offscreen driver): every
// frame comes out whole, in order and with its own pixels, whether the GL's
// buffers carry it a frame late or it is read at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame_reader.h"
#include "platform/gl.h"
#include "platform/gl_window.h"
#include "tests/support/gl_test_context.h"

namespace {

// A picture of its own for each frame: a background and two boxes that move.
void DrawFrame(int i, int width, int height)
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor((i * 37 % 256) / 255.0f, (i * 91 % 256) / 255.0f, (255 - i * 13 % 256) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(i % width, (i * 3) % height, 5, 3);
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(width - 1 - i % width, 0, 1, height);
    glClearColor(0.2f, 0, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// The frame just drawn as red, green, blue and alpha, read at once.
std::vector<unsigned char> Reference(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Whether `frame` (in the reader's order) shows the colours of `rgba`.
::testing::AssertionResult SamePicture(const std::vector<unsigned char>& frame, FrameReader::Order order,
                                       const std::vector<unsigned char>& rgba)
{
    if (frame.size() != rgba.size()) {
        return ::testing::AssertionFailure() << frame.size() << " bytes, not " << rgba.size();
    }
    const int red = order == FrameReader::kBgrx ? 2 : 0;
    for (size_t p = 0; p < rgba.size(); p += 4) {
        if (frame[p + red] != rgba[p] || frame[p + 1] != rgba[p + 1] || frame[p + 2 - red] != rgba[p + 2]) {
            return ::testing::AssertionFailure() << "pixel " << p / 4 << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

struct ReadRun {
    bool buffered = false;
    FrameReader::Order order = FrameReader::kBgrx;
    std::vector<std::vector<unsigned char>> frames;      // as the reader gave them
    std::vector<std::vector<unsigned char>> references;  // as drawn
};

// Draws `count` frames, each read by the reader and, for comparison, at once.
ReadRun ReadFrames(GLTestContext* gl, FrameReader::Mode mode, int count)
{
    ReadRun run;
    FrameReader reader;
    reader.Begin(gl->Width(), gl->Height(), mode);
    run.buffered = reader.Buffered();
    run.order = reader.PixelOrder();
    EXPECT_EQ(reader.FrameBytes(), static_cast<size_t>(gl->Width()) * gl->Height() * 4);
    std::vector<unsigned char> frame;
    for (int i = 0; i < count; ++i) {
        DrawFrame(i, gl->Width(), gl->Height());
        run.references.push_back(Reference(gl->Width(), gl->Height()));
        if (reader.Read(&frame)) run.frames.push_back(frame);
        gl->Swap();
    }
    while (reader.Drain(&frame))
        run.frames.push_back(frame);
    EXPECT_FALSE(reader.Failed());
    reader.End();
    return run;
}

TEST(FrameReader, EveryFrameInOrderWithItsPixelsEitherWay)
{
    // An odd width: rows of four-byte pixels need no padding at any size.
    GLTestContext gl(53, 31);
    ASSERT_TRUE(gl.Ok());
    const int count = 9;
    const ReadRun buffered = ReadFrames(&gl, FrameReader::kBuffersWhereAvailable, count);
    const ReadRun atOnce = ReadFrames(&gl, FrameReader::kReadAtOnce, count);
    // Mesa has pixel buffer objects; the at-once reader never uses them.
    EXPECT_TRUE(buffered.buffered);
    EXPECT_FALSE(atOnce.buffered);
    // The order the GL says it reads fastest (Mesa's: red first).
    GLint format = 0;
    glGetIntegerv(0x8B9B, &format);  // GL_IMPLEMENTATION_COLOR_READ_FORMAT
    const FrameReader::Order own = format == GL_RGBA ? FrameReader::kRgbx : FrameReader::kBgrx;
    for (const ReadRun* run : {&buffered, &atOnce}) {
        EXPECT_EQ(run->order, own) << "the GL's own order, which needs no conversion";
        ASSERT_EQ(run->frames.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(SamePicture(run->frames[i], run->order, run->references[i])) << "frame " << i;
    }
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(buffered.frames[i], atOnce.frames[i]) << "frame " << i;
}

TEST(FrameReader, TheGLsOtherReadsStayTheirOwn)
{
    // While a frame is in the reader's buffer, the engine's own reads (a
    // copy of the screen, a picture taken) land in their own memory, and
    // leave the buffered frame as it was.
    GLTestContext gl(16, 8);
    ASSERT_TRUE(gl.Ok());
    FrameReader reader;
    reader.Begin(gl.Width(), gl.Height());
    ASSERT_TRUE(reader.Buffered());
    std::vector<unsigned char> frame;
    DrawFrame(1, gl.Width(), gl.Height());
    const std::vector<unsigned char> first = Reference(gl.Width(), gl.Height());
    EXPECT_FALSE(reader.Read(&frame)) << "the first frame comes a frame late";
    gl.Swap();
    DrawFrame(2, gl.Width(), gl.Height());
    while (glGetError() != GL_NO_ERROR) {}
    unsigned char own[3] = {0, 0, 0};
    glReadPixels(9, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, own);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(own[0], 2 * 37);  // frame 2's background
    EXPECT_EQ(own[1], 2 * 91);
    EXPECT_EQ(own[2], 255 - 2 * 13);
    ASSERT_TRUE(reader.Drain(&frame));
    EXPECT_TRUE(SamePicture(frame, reader.PixelOrder(), first));
    EXPECT_FALSE(reader.Drain(&frame));
}

TEST(FrameReader, ReadsAtOnceWhenTheGLHasNoPixelBuffers)
{
    // Mesa leaves out the extensions this names, as a GL without them would
    // (it keeps a version of its own, or SDL's context of GL 2.1 is refused).
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_pixel_buffer_object -GL_EXT_pixel_buffer_object", 1);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    GLTestContext gl(24, 20);
    unsetenv("MESA_EXTENSION_OVERRIDE");
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    ASSERT_TRUE(gl.Ok());
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (GLWindow::HasExtension(list, "GL_ARB_pixel_buffer_object")) {
        GTEST_SKIP() << "Mesa read its overrides before this test (run it alone, as ctest does)";
    }
    const ReadRun run = ReadFrames(&gl, FrameReader::kBuffersWhereAvailable, 4);
    EXPECT_FALSE(run.buffered);
    ASSERT_EQ(run.frames.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePicture(run.frames[i], run.order, run.references[i])) << "frame " << i;
}

}  // namespace
