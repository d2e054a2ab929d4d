#ifndef QUORVEX_CAPTURE_FRAME_SUMS_H
#define QUORVEX_CAPTURE_FRAME_SUMS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A 64-bit sum of a block of bytes, for telling frames apart, not for
// security. Four lanes of 8-byte words, each stepped by an invertible
// multiply and turn, so one changed word always changes the sum; the lanes
// and the length are mixed at the end. The words are read least significant byte
// first, so every system gives the same sum.
uint64_t FrameSum(const unsigned char* bytes, size_t size);

// The sum file of a capture: a line per frame, "INDEX TIME SUM" (the frame's
// place in the capture, its script time in ms and FrameSum of its pixels as
// they would go into the PNG, in 16 hexadecimal digits), so that two runs of
// a whole demo can be compared frame by frame with diff without keeping
// gigabytes of pictures.
class FrameSumFile {
public:
    FrameSumFile() = default;
    ~FrameSumFile();
    FrameSumFile(const FrameSumFile&) = delete;
    FrameSumFile& operator=(const FrameSumFile&) = delete;

    // A new (or emptied) file; false with the system's error code.
    bool Open(const std::string& path, int* error);
    bool Add(int32_t index, int32_t time, const unsigned char* pixels, size_t size, int* error);
    // Every line on disk; false when one could not be written.
    bool Close(int* error);
    // Closes and removes the file: a sum file that lost a line is no record.
    void Discard();
    const std::string& Path() const { return path; }

private:
    FILE* file = nullptr;
    std::string path;
};

#endif
