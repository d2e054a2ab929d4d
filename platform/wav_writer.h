#ifndef QUORVEX_PLATFORM_WAV_WRITER_H
#define QUORVEX_PLATFORM_WAV_WRITER_H

#include <cstdint>
#include <cstdio>

// A 44100 Hz 16-bit stereo WAV file written as it grows; Close writes the
// final sizes into the header. After a failure Error() holds the system's
// error code of the first one; the file is left for the caller to remove.
class WavWriter {
public:
    WavWriter();
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const char* path);
    bool Write(const int16_t* stereo, uint32_t frames);
    bool Close();

    bool IsOpen() const { return file != nullptr; }
    uint64_t Frames() const { return frames; }
    int Error() const { return error; }

private:
    FILE* file;
    uint64_t frames;
    bool failed;
    int error;

    bool Fail(int code);
};

#endif
