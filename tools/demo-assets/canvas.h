#pragma once
// A floating-point RGBA picture, top row first, used to paint the textures
// before they are encoded. Colours are straight (not premultiplied), 0..1.
#include <cstdint>
#include <vector>

struct Rgba {
    float r, g, b, a;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Porter-Duff "over": paints c on top of the pixel.
    void Blend(int x, int y, Rgba c);
    // Paints every pixel of `top` over this canvas (same size).
    void Over(const Canvas& top);

    // 8-bit R,G,B or R,G,B,A bytes, rounded and clamped.
    std::vector<uint8_t> ToRgb() const;
    std::vector<uint8_t> ToRgba() const;

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// A single-channel coverage map (0..1), used for text shapes and glows.
class Mask {
public:
    Mask(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Get(int x, int y) const;  // 0 outside
    void Set(int x, int y, float v);
    void Max(int x, int y, float v);
    // Gaussian-like blur: three box passes of the given radius each way.
    Mask Blurred(int radius) const;
    // Grows the shape by `radius` pixels (round structuring element).
    Mask Dilated(int radius) const;

private:
    int width_;
    int height_;
    std::vector<float> values_;
};

float Clamp01(float v);
float Smoothstep(float e0, float e1, float x);
Rgba Mix(Rgba a, Rgba b, float t);
