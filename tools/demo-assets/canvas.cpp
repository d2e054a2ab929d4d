/*
 * Implements the floating-point Canvas and the coverage Mask, plus a few colour helpers. Every
 * Get, Set, Blend and Max checks bounds first: reads outside the picture give transparent black or
 * 0, and writes there are dropped, so drawing code can run past the edges. Pixels are stored row
 * by row from the top. Over and the byte exporters build on Blend and that pixel vector. Blurred
 * and Dilated return new masks and leave the source as it was.
 */
#include "tools/demo-assets/canvas.h"

#include <algorithm>
#include <cmath>

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Hermite ease between the edges: with e0 = 0, e1 = 1 and x = 0.25, t is 0.25 and the result is
// 0.0625 × 2.5 = 0.15625.
float Smoothstep(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Linear per channel, alpha included; t is not clamped, so values outside 0..1 extrapolate.
Rgba Mix(Rgba a, Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0})
{
}

Rgba Canvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Canvas::Blend(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    // Straight-alpha over: a half-opaque source on an opaque pixel gives outA = 0.5 + 1 × 0.5 = 1
    // and k = 0.5, so each channel becomes half source, half destination.
    float sa = Clamp01(c.a);
    float outA = sa + d.a * (1.0f - sa);
    // Both are transparent: clear the pixel rather than divide by zero.
    if (outA <= 0.0f) {
        d = {0, 0, 0, 0};
        return;
    }
    float k = d.a * (1.0f - sa);
    d.r = (c.r * sa + d.r * k) / outA;
    d.g = (c.g * sa + d.g * k) / outA;
    d.b = (c.b * sa + d.b * k) / outA;
    d.a = outA;
}

void Canvas::Over(const Canvas& top)
{
    // Only the overlap of the two sizes is painted; the rest of this canvas is left as it was.
    for (int y = 0; y < height_ && y < top.height_; ++y)
        for (int x = 0; x < width_ && x < top.width_; ++x)
            Blend(x, y, top.Get(x, y));
}

// Rounds to nearest after clamping: 0.5 gives 127.5, stored as 128.
static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::vector<uint8_t> Canvas::ToRgb() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 3);
    for (const Rgba& p : pixels_) {
        out.push_back(ToByte(p.r));
        out.push_back(ToByte(p.g));
        out.push_back(ToByte(p.b));
    }
    return out;
}

std::vector<uint8_t> Canvas::ToRgba() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    // Transparent pixels keep their colour: filtering and mipmaps average
    // colours without weighting them by alpha, so a black rim would darken
    // soft edges such as the flare's.
    for (const Rgba& p : pixels_) {
        out.push_back(ToByte(p.r));
        out.push_back(ToByte(p.g));
        out.push_back(ToByte(p.b));
        out.push_back(ToByte(p.a));
    }
    return out;
}

Mask::Mask(int width, int height) : width_(width), height_(height), values_(static_cast<size_t>(width) * height, 0.0f)
{
}

float Mask::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
    return values_[static_cast<size_t>(y) * width_ + x];
}

void Mask::Set(int x, int y, float v)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    values_[static_cast<size_t>(y) * width_ + x] = v;
}

// Keeps the larger coverage, so overlapping shapes unite instead of adding up past 1.
void Mask::Max(int x, int y, float v)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    float& d = values_[static_cast<size_t>(y) * width_ + x];
    d = std::max(d, v);
}

// One box pass along a line of `n` values spaced `stride` apart.
static void BoxLine(const float* in, float* out, int n, int stride, int radius)
{
    // Running sum over a window of 2·radius+1. Samples beyond either end count as 0, but the
    // divisor stays the full window, so values fade at the edges: radius 1 over {1, 1, 1} gives
    // 2/3, 1, 2/3.
    double sum = 0.0;
    int window = 2 * radius + 1;
    for (int i = -radius; i <= radius; ++i)
        if (i >= 0 && i < n) sum += in[i * stride];
    for (int i = 0; i < n; ++i) {
        out[i * stride] = static_cast<float>(sum / window);
        int leave = i - radius;
        int enter = i + radius + 1;
        if (leave >= 0) sum -= in[leave * stride];
        if (enter < n) sum += in[enter * stride];
    }
}

Mask Mask::Blurred(int radius) const
{
    // Each pass blurs rows from a into b, then columns from b back into a, so the result always
    // ends in a.
    Mask a = *this;
    if (radius <= 0) return a;
    Mask b(width_, height_);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y)
            BoxLine(&a.values_[static_cast<size_t>(y) * width_], &b.values_[static_cast<size_t>(y) * width_], width_, 1,
                    radius);
        for (int x = 0; x < width_; ++x)
            BoxLine(&b.values_[x], &a.values_[x], height_, width_, radius);
    }
    return a;
}

Mask Mask::Dilated(int radius) const
{
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            float best = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Only offsets inside the disc count; radius 0 just copies the mask.
                    if (dx * dx + dy * dy > radius * radius) continue;
                    best = std::max(best, Get(x + dx, y + dy));
                }
            out.Set(x, y, best);
        }
    return out;
}
