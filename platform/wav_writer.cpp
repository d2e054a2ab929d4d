/*
 * Streams 16-bit stereo samples into a WAV file. Open writes a header with a zero data size, Write
 * appends frames in little-endian order, and Close seeks back to rewrite the header with the real
 * size. Fail keeps the first error code; after it Write refuses and Close skips the header, though
 * it still closes the file.
 */
#include "platform/wav_writer.h"

#include <algorithm>
#include <cerrno>

#include "base/little_endian.h"
#include "base/wav_header.h"
#include "platform/files.h"

namespace {

const uint32_t kRate = 44100;
const uint32_t kFrameBytes = 4;
// The RIFF sizes are 32-bit; stop growing before they would wrap.
const uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36 - 3;

void MakeHeader(unsigned char* h, uint32_t dataBytes) { PutWavHeader(h, kRate, 2, 16, dataBytes); }

}  // namespace

WavWriter::WavWriter() : file(nullptr), frames(0), failed(false), error(0) {}

bool WavWriter::Fail(int code)
{
    // A code of 0 becomes EIO, so Error() is never 0 after a failure even when errno was not set.
    if (!failed) error = code != 0 ? code : EIO;
    failed = true;
    return false;
}

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const char* path)
{
    Close();
    frames = 0;
    failed = false;
    error = 0;
    if (path == nullptr) return Fail(EINVAL);
    // Never write through a symbolic link planted where the file goes.
    int code = 0;
    file = CreateFileNoLink(path, &code);
    if (file == nullptr) return Fail(code);
    unsigned char header[44];
    // Placeholder sizes of 0, overwritten by Close once the frame count is known.
    MakeHeader(header, 0);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) return Fail(errno);
    return true;
}

bool WavWriter::Write(const int16_t* stereo, uint32_t count)
{
    if (file == nullptr || failed) return false;
    // The size is checked before anything is written, so a write that would pass the limit adds no
    // partial data. frames is 64-bit, so the product cannot overflow here.
    if ((frames + count) * kFrameBytes > kMaxDataBytes) return Fail(EFBIG);
    unsigned char buffer[4096];
    uint32_t done = 0;
    while (done < count) {
        uint32_t n = count - done;
        // At most 4096 / 4 = 1024 frames go into the buffer per pass.
        if (n > sizeof buffer / kFrameBytes) n = sizeof buffer / kFrameBytes;
        for (uint32_t i = 0; i < n * 2; ++i) {
            // i runs over both channels, two samples per frame. Put16 stores each sample
            // little-endian whatever the host's byte order.
            Put16(buffer + 2 * i, static_cast<uint16_t>(stereo[2 * done + i]));
        }
        if (std::fwrite(buffer, kFrameBytes, n, file) != n) return Fail(errno);
        done += n;
    }
    frames += count;
    return true;
}

bool WavWriter::Close()
{
    // Returns false when no file is open, including a second Close.
    if (file == nullptr) return false;
    unsigned char header[44];
    // Fits in 32 bits, because Write never lets frames * 4 go past kMaxDataBytes.
    MakeHeader(header, static_cast<uint32_t>(frames * kFrameBytes));
    // After a failure the header keeps its placeholder sizes; the file is still closed below.
    if (!failed &&
        (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header)) {
        Fail(errno);
    }
    if (std::fclose(file) != 0) Fail(errno);
    file = nullptr;
    return !failed;
}
