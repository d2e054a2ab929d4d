#ifndef QUORVEX_PLATFORM_FRAME_READER_H
#define QUORVEX_PLATFORM_FRAME_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads finished frames back from the GL of the current context, four bytes
// a pixel in the order the GL keeps them (red, green, blue or blue, green,
// red, then a byte to ignore), rows bottom first: the read is then a copy,
// with nothing converted.
//
// Where the GL has pixel buffer objects, a read only asks the GL to copy the
// frame into a buffer of its own and returns: the bytes are taken a frame or
// two later, so that the drawing of the next frames runs while the GL
// finishes the earlier one. Without them every frame is read at once with
// glReadPixels. Either way the frames come out in the order they were read,
// with the same bytes.
class FrameReader {
public:
    enum Order { kBgrx, kRgbx };
    enum Mode { kBuffersWhereAvailable, kReadAtOnce };

    FrameReader() = default;
    ~FrameReader();  // needs the context the reader began with, current
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Sets up for frames of `width` x `height` from the current context.
    void Begin(int32_t width, int32_t height, Mode mode = kBuffersWhereAvailable);
    // Frees what the GL holds for the reader.
    void End();

    // Starts reading the frame just drawn (the back buffer). True when a
    // frame is done, the oldest first, and its bytes are in `ready`: at once
    // without buffers, a frame behind with them. False, with `ready` left as
    // it is, while the frame is still in the GL's hands, or, with Failed(),
    // when the GL would not give it.
    bool Read(std::vector<unsigned char>* ready);
    // The oldest frame still in the GL's hands into `ready`: true when there
    // was one. After the last Read, until it says false.
    bool Drain(std::vector<unsigned char>* ready);

    bool Buffered() const { return buffered; }
    bool Failed() const { return failed; }
    Order PixelOrder() const { return order; }
    size_t FrameBytes() const { return frameBytes; }
    static constexpr int kBytesPerPixel = 4;

private:
    void Start(size_t slot);
    bool Finish(size_t slot, std::vector<unsigned char>* ready);

    int32_t width = 0;
    int32_t height = 0;
    size_t frameBytes = 0;
    Order order = kBgrx;
    bool buffered = false;
    bool failed = false;
    std::vector<unsigned int> buffers;  // a ring of the GL's buffers
    size_t first = 0;                   // the oldest buffer in hand
    size_t inHand = 0;
};

#endif
