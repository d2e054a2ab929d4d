/*
 * Writes a disc demo into a folder, made of a PNG of a white disc and a script that draws it over
 * a coloured background. It also measures frames read back from a run of that demo. BoxOf scans
 * every pixel and keeps the extreme coordinates of those a predicate accepts; DiscIn and PictureIn
 * supply the predicates. LitOutside counts non-black pixels outside a given box.
 */
#include "tests/platform/disc_demo.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// These are the script's colour values times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153.
const int kDiscBackground[3] = {51, 102, 153};

namespace {

// An opaque white disc that touches the edges, transparent around it.
bool WriteDiscPng(const std::string& path, int size)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distances are taken from pixel centres (x + 0.5), so the disc is symmetric. For size
            // 256, r is 128 and pixel 0's centre lies at -127.5.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Colour is white everywhere and only alpha forms the disc: 255 on or inside the
            // circle, 0 outside.
            p[3] = dx * dx + dy * dy <= r * r ? 255 : 0;
        }
    // libpng's simplified API needs a zeroed png_image with its version set.
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = size;
    png.height = size;
    png.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from the width; the call returns nonzero on
    // success.
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// A pixel is black when each of its three channels is at most tol.
bool Black(const unsigned char* p, int tol) { return p[0] <= tol && p[1] <= tol && p[2] <= tol; }

template <typename Match>
Box BoxOf(const RgbImage& frame, Match match)
{
    // The extremes start out inverted (x0 at width, x1 at -1), so the first match sets all four.
    int x0 = frame.width, y0 = frame.height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (match(frame.At(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    Box b;
    // With no matching pixel, x1 stays -1 and an all-zero Box is returned.
    if (x1 < 0) return b;
    b.left = x0;
    b.top = y0;
    // The bounds are inclusive: matches in columns 10 to 19 give width 10.
    b.width = x1 - x0 + 1;
    b.height = y1 - y0 + 1;
    return b;
}

}  // namespace

bool WriteDiscDemo(const std::string& folder, int durationMs)
{
    if (!WriteDiscPng(folder + "/disc.png", 256)) return false;
    // 512 / 2 = 256 units of the square space across 800 pixels, 512 / 1.5
    // units across 600: 400 pixels each way.
    WriteTextFile(folder + "/script.txt",
                  "windowtitle \"disc\"\r\n"
                  "windowsize 800, 600\r\n"
                  "duration " +
                      std::to_string(durationMs) +
                      "\r\n"
                      "loadtexture \"disc.png\" \"disc\" yes no no\r\n"
                      "declare \"Clear\" \"bg\"\r\n"
                      "declare \"Quad\" \"disc\"\r\n"
                      "setup bg \"colorR\" 0.2\r\n"
                      "setup bg \"colorG\" 0.4\r\n"
                      "setup bg \"colorB\" 0.6\r\n"
                      "setup disc \"texture\" \"disc\"\r\n"
                      "setup disc \"aspectRatioX\" 2\r\n"
                      "setup disc \"aspectRatioY\" 1.5\r\n"
                      "show 0 bg 0\r\n"
                      "show 0 disc 10\r\n");
    // Success is judged by whether the script file exists after writing.
    return FileExists(folder + "/script.txt");
}

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << b.width << "x" << b.height << " at " << b.left << "," << b.top;
}

Box DiscIn(const RgbImage& frame)
{
    // Integer division: (51 + 255) / 2 = 153. Each channel must exceed 153, so a pure background
    // pixel (blue 153) never counts as disc.
    const int half = (kDiscBackground[0] + 255) / 2;
    return BoxOf(frame, [half](const unsigned char* p) { return p[0] > half && p[1] > half && p[2] > half; });
}

Box PictureIn(const RgbImage& frame, int tol)
{
    return BoxOf(frame, [tol](const unsigned char* p) { return !Black(p, tol); });
}

int LitOutside(const RgbImage& frame, const Box& picture, int tol)
{
    int lit = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // The box is half-open: left and top are inside, left + width and top + height are
            // not.
            const bool inside = x >= picture.left && x < picture.left + picture.width && y >= picture.top &&
                                y < picture.top + picture.height;
            if (!inside && !Black(frame.At(x, y), tol)) ++lit;
        }
    return lit;
}
