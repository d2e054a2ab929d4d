/*
 * Decodes uncompressed and run-length TGA files from memory into RGB or RGBA pictures. ReadTga
 * picks the kind by comparing the first twelve bytes against two fixed patterns. It reads width,
 * height and depth from the 18-byte header, refuses sizes the data cannot hold, then hands the
 * allocated picture to one of two decoders. Both decoders turn each pixel's stored blue, green,
 * red order into red, green, blue. Refusals after the null test go through Refuse, which shows a
 * message box and returns null.
 */
#include "textures/tga_reader.h"

#include <cstring>

#include "platform/message_box.h"

namespace {

const unsigned char kUncompressed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const unsigned char kRunLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint32_t kHeaderSize = 18;

Image* Refuse(const char* caption, const char* text)
{
    ShowMessageBox(caption, text, kButtonsOk);
    return nullptr;
}

Image* InvalidInformation() { return Refuse("ERROR", "TGALoader: Invalid texture information"); }

// A file shorter than twelve bytes is judged on the bytes it has.
bool MatchesPattern(const unsigned char* data, uint32_t size, const unsigned char* pattern)
{
    // A five-byte file matching the pattern's first five bytes passes here and is refused later
    // for lacking the header.
    uint32_t n = size < 12 ? size : 12;
    return memcmp(data, pattern, n) == 0;
}

// File pixels are B, G, R (A); the output is R, G, B (A).
void StorePixel(unsigned char* out, const unsigned char* in, uint32_t bytesPerPixel)
{
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if (bytesPerPixel == 4) out[3] = in[3];
}

bool DecodeUncompressed(Image* image, const unsigned char* data, uint32_t size, uint32_t bytesPerPixel,
                        uint64_t pixelCount)
{
    // The caller has checked that size is at least 18 and, in 64 bits, that the payload holds
    // every pixel, so this repeats the second test.
    if (size - kHeaderSize < pixelCount * bytesPerPixel) return false;
    const unsigned char* in = data + kHeaderSize;
    unsigned char* out = image->pixels;
    if (bytesPerPixel == 3) {
        for (uint64_t i = 0; i < pixelCount; ++i, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    } else {
        for (uint64_t i = 0; i < pixelCount; ++i, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    return true;
}

enum RunLengthResult { kDecoded, kTruncated, kTooManyPixels };

RunLengthResult DecodeRunLength(Image* image, const unsigned char* data, uint32_t size, uint32_t bytesPerPixel,
                                uint64_t pixelCount)
{
    uint32_t at = kHeaderSize;
    uint64_t written = 0;
    unsigned char* out = image->pixels;
    while (written < pixelCount) {
        if (at >= size) return kTruncated;
        unsigned header = data[at++];
        // A header below 128 starts a raw packet of header + 1 pixels. Otherwise one pixel is
        // repeated header - 127 times; for example, 131 gives four copies.
        if (header < 128) {
            for (unsigned i = 0; i <= header; ++i) {
                // A packet reaching past the declared pixel count stops the decode before anything
                // is written past the block.
                if (written == pixelCount) return kTooManyPixels;
                if (size - at < bytesPerPixel) return kTruncated;
                StorePixel(out, data + at, bytesPerPixel);
                at += bytesPerPixel;
                out += bytesPerPixel;
                written++;
            }
        } else {
            // The repeated pixel is read once, so only its bytes need to be present.
            if (size - at < bytesPerPixel) return kTruncated;
            const unsigned char* pixel = data + at;
            at += bytesPerPixel;
            for (unsigned i = 0; i < header - 127; ++i) {
                if (written == pixelCount) return kTooManyPixels;
                StorePixel(out, pixel, bytesPerPixel);
                out += bytesPerPixel;
                written++;
            }
        }
    }
    return kDecoded;
}

}  // namespace

Image* ReadTga(const unsigned char* data, uint32_t size)
{
    // Null or empty input returns null without a message box.
    if (!data || size == 0) return nullptr;
    bool runLength = false;
    if (MatchesPattern(data, size, kUncompressed)) {
        runLength = false;
    } else if (MatchesPattern(data, size, kRunLength)) {
        runLength = true;
    } else {
        return Refuse("Invalid Image", "TGALoader: TGA file be type 2 or type 10 ");
    }
    if (size < kHeaderSize) return InvalidInformation();

    // Width and height are 16-bit little-endian values, so each is at most 65535 before
    // ImageSizeAllowed.
    uint32_t width = data[12] | (data[13] << 8);
    uint32_t height = data[14] | (data[15] << 8);
    uint32_t bits = data[16];
    if (width == 0 || height == 0 || (bits != 24 && bits != 32) || !ImageSizeAllowed(width, height))
        return InvalidInformation();
    uint32_t bytesPerPixel = bits / 8;
    uint64_t pixelCount = static_cast<uint64_t>(width) * height;

    // A file too short to hold its pixels is refused before the block is
    // allocated: a run packet carries at most 128 pixels in 1 + bpp bytes.
    uint64_t payload = size - kHeaderSize;
    // With 24 bits and a 40-byte payload, a run-length file can hold at most 40 / 4 * 128 = 1280
    // pixels, and an uncompressed one 40 / 3 = 13.
    uint64_t mostPixels = runLength ? payload / (1 + bytesPerPixel) * 128 : payload / bytesPerPixel;
    if (pixelCount > mostPixels) return InvalidInformation();

    // Left uncleared because a successful decode writes every pixel; every failure below frees it.
    Image* image =
        NewImageUncleared(static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(bits));
    if (!image) return Refuse("ERROR", "TGALoader: Could not allocate memory for image");

    if (!runLength) {
        if (!DecodeUncompressed(image, data, size, bytesPerPixel, pixelCount)) {
            FreeImage(image);
            return InvalidInformation();
        }
        return image;
    }
    switch (DecodeRunLength(image, data, size, bytesPerPixel, pixelCount)) {
        case kDecoded:
            return image;
        case kTruncated:
            FreeImage(image);
            return InvalidInformation();
        case kTooManyPixels:
            FreeImage(image);
            return Refuse("ERROR", "TGALoader: Too many pixels read");
    }
    FreeImage(image);
    return nullptr;
}
