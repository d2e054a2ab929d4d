/*
 * Paints textures for 3D scenes: a sun flare, two environment sphere maps, and surfaces for a
 * tunnel, a cone, a land grid, a height modulator, a façade and a pavement. Colours come from
 * closed-form functions, combined with Add (a weighted sum that forces alpha to 1), Line (a
 * Gaussian falloff from a distance), GridDistance (for repeating lines) and Hash (for per-cell
 * variation that is the same on every run). Results are clamped per channel before Set. Both
 * sphere maps go through PaintSphereMap, which turns each texel into a sphere normal, reflects a
 * view ray about it and asks Look for the colour in that direction, so the two maps differ only in
 * their Environment values.
 */
#include "tools/demo-assets/textures3d.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kPi = 3.14159265358979f;

// A fixed hash: the same "random" per cell on every run and machine.
float Hash(int x, int y, uint32_t seed)
{
    // The low 24 bits are scaled into [0, 1], both ends included. The same (x, y, seed) always
    // gives the same value, and each seed gives its own pattern.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

Rgba Add(Rgba a, Rgba b, float k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, 1.0f}; }

Rgba Scale(Rgba a, float k) { return {a.r * k, a.g * k, a.b * k, a.a}; }

// Distance-to-line glow: 1 on the line, falling off over `width`.
float Line(float d, float width) { return std::exp(-(d * d) / (width * width)); }

// Distance from v to the nearest multiple of `period`.
float GridDistance(float v, float period)
{
    // For example, v = 37 with period 16 gives f = 2.3125, which rounds to 2, so the distance is
    // 0.3125 × 16 = 5.
    float f = v / period;
    return std::fabs(f - std::round(f)) * period;
}

struct Environment {
    Rgba zenith, horizonSky, horizonGlow, ground, grid, sun;
    // The sun direction need not be unit length, because Look divides by its length on every call.
    float sunX, sunY, sunZ;  // direction, normalised below
};

// The environment seen in reflection direction (x, y, z), y up, +z towards
// the viewer.
Rgba Look(const Environment& e, float x, float y, float z)
{
    Rgba c;
    if (y >= 0.0f) {
        // The exponent 0.6 pulls the zenith colour down toward the horizon. For example, y = 0.1
        // mixes 25% of the way.
        c = Mix(e.horizonSky, e.zenith, std::pow(y, 0.6f));
    } else {
        // A grid on a floor one unit below the eye, fading into the distance.
        float t = -1.0f / y;
        float gx = x * t, gz = z * t;
        float line = std::max(Line(GridDistance(gx, 1.0f), 0.05f), Line(GridDistance(gz, 1.0f), 0.05f));
        float fade = std::exp(-t * 0.12f);
        c = Mix(e.ground, e.grid, line * fade);
        // A haze near the horizon. At y = −0.01 the term is 1 − 0.2 = 0.8, scaled to 0.48 toward
        // the sky colour.
        c = Mix(c, e.horizonSky, Clamp01(1.0f - std::pow(-y, 0.35f)) * 0.6f);
    }
    // The horizon glow is a Gaussian in y added to both sky and ground. At y = ±0.1 it is e^-0.6 ≈
    // 0.55.
    c = Add(c, e.horizonGlow, std::exp(-y * y * 60.0f));
    float len = std::sqrt(e.sunX * e.sunX + e.sunY * e.sunY + e.sunZ * e.sunZ);
    // This is the cosine of the angle to the sun only when (x, y, z) has unit length, which the
    // reflections from PaintSphereMap do.
    float cosSun = (x * e.sunX + y * e.sunY + z * e.sunZ) / len;
    // The smoothstep from 0.985 to 0.992 gives a disc with an edge between about 10° and 7° from
    // the sun. The power-24 term adds a broader glow.
    c = Add(c, e.sun, Smoothstep(0.985f, 0.992f, cosSun) + 0.35f * std::pow(Clamp01(cosSun), 24.0f));
    // Add can push channels past 1, so each one is clamped here.
    c.r = Clamp01(c.r);
    c.g = Clamp01(c.g);
    c.b = Clamp01(c.b);
    c.a = 1.0f;
    return c;
}

Canvas PaintSphereMap(const Environment& e)
{
    const int size = 256;
    Canvas canvas(size, size);
    const int kSub = 3;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // 3 × 3 subsamples per texel. nx and ny run from −1 to 1 across the texture,
                    // and ny grows with the row.
                    float nx = 2.0f * (col + (sx + 0.5f) / kSub) / size - 1.0f;
                    float ny = 2.0f * (row + (sy + 0.5f) / kSub) / size - 1.0f;
                    float r2 = nx * nx + ny * ny;
                    // Every subsample outside the disc is moved onto its rim, where nz = 0 and the
                    // reflection is (0, 0, −1). They therefore all share one colour.
                    if (r2 > 1.0f) {
                        // Outside the disc: the direction straight behind, so filtering
                        // at the rim blends into the same colour.
                        float r = std::sqrt(r2);
                        nx /= r;
                        ny /= r;
                        r2 = 1.0f;
                    }
                    // The max guards against a tiny negative value from rounding when r2 is 1.
                    float nz = std::sqrt(std::max(0.0f, 1.0f - r2));
                    // Reflection of the view ray (0, 0, -1) about the normal.
                    float rx = 2.0f * nz * nx, ry = 2.0f * nz * ny, rz = 2.0f * nz * nz - 1.0f;
                    Rgba c = Look(e, rx, ry, rz);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            const float n = kSub * kSub;
            // The nine colour samples are averaged and alpha is fixed at 1.
            canvas.Set(col, row, Rgba{sum.r / n, sum.g / n, sum.b / n, 1.0f});
        }
    return canvas;
}

}  // namespace

Canvas PaintSunFlare()
{
    const int size = 128;
    Canvas canvas(size, size);
    const float centre = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The centre 63.5 lies between the middle pixels, and r is measured in half widths.
            float dx = (x - centre) / (size / 2.0f), dy = (y - centre) / (size / 2.0f);
            float r = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx);
            float core = std::exp(-r * r * 90.0f);
            float halo = 0.55f * std::exp(-r * r * 9.0f);
            // |cos 3θ| peaks at every multiple of π/3, so the power of 40 gives six narrow spikes
            // that fade with r.
            float rays = 0.35f * std::pow(std::fabs(std::cos(angle * 3.0f)), 40.0f) * std::exp(-r * 3.5f);
            // A horizontal streak: its height falls to e^-1 at |dy| ≈ 0.033, about 2 pixels, and
            // it fades slowly along x.
            float streak = 0.7f * std::exp(-dy * dy * 900.0f) * std::exp(-std::fabs(dx) * 2.5f);
            // A faint ring at r = 0.62.
            float ring = 0.18f * Line(r - 0.62f, 0.04f);
            // Everything dies out before the square's edge: no visible billboard.
            float edge = 1.0f - Smoothstep(0.8f, 0.98f, r);
            Rgba c{0, 0, 0, 1};
            c = Add(c, Rgba{1.0f, 1.0f, 1.0f, 1}, core * 1.4f);
            c = Add(c, Rgba{1.0f, 0.62f, 0.25f, 1}, halo);
            c = Add(c, Rgba{1.0f, 0.85f, 0.6f, 1}, rays);
            c = Add(c, Rgba{0.55f, 0.75f, 1.0f, 1}, streak);
            c = Add(c, Rgba{0.4f, 0.8f, 1.0f, 1}, ring);
            // Scaling every channel by the edge factor brings the picture to black from r = 0.98
            // outward, corners included, while alpha stays 1.
            c = Scale(c, edge);
            canvas.Set(x, y, Rgba{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f});
        }
    return canvas;
}

Canvas PaintSunsetSphereMap()
{
    // Values in member order: zenith, horizon sky, horizon glow, ground, grid, sun, then the sun
    // direction. Here the sun is to the right of the viewer, slightly raised, and in front (+z).
    Environment e{{0.10f, 0.02f, 0.30f, 1},
                  {0.95f, 0.35f, 0.45f, 1},
                  {1.0f, 0.55f, 0.2f, 1},
                  {0.10f, 0.0f, 0.16f, 1},
                  {1.0f, 0.25f, 0.85f, 1},
                  {1.0f, 0.9f, 0.55f, 1},
                  0.5f,
                  0.25f,
                  0.8f};
    return PaintSphereMap(e);
}

Canvas PaintIceSphereMap()
{
    // The same layout in blues and cyans, with the sun on the left side (x = −0.4) and higher up.
    Environment e{{0.02f, 0.05f, 0.25f, 1},
                  {0.35f, 0.7f, 0.95f, 1},
                  {0.6f, 0.9f, 1.0f, 1},
                  {0.02f, 0.06f, 0.12f, 1},
                  {0.2f, 0.95f, 1.0f, 1},
                  {1.0f, 1.0f, 1.0f, 1},
                  -0.4f,
                  0.45f,
                  0.8f};
    return PaintSphereMap(e);
}

Canvas PaintTunnel()
{
    const int width = 256, height = 2048;
    Canvas canvas(width, height);
    // The 256-pixel width is split into four faces of 64 pixels, one per tunnel wall.
    const int face = width / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int wall = x / face;
            const float u = (x % face) + 0.5f;  // across one wall
            const float v = y + 0.5f;
            // Dark panels, each a little different.
            const int panelRow = y / 32;
            // Each wall gets its own shade for every 32-row panel.
            float shade = 0.04f + 0.04f * Hash(wall, panelRow, 7u);
            Rgba c{shade * 0.6f, shade * 0.4f, shade * 1.4f, 1};
            // Glowing seams where two walls meet, and two strips down each wall.
            float seam = Line(std::min(u, face - u), 1.6f);
            float strip = Line(std::fabs(u - face * 0.3f), 1.0f) + Line(std::fabs(u - face * 0.7f), 1.0f);
            // Rings around the tube every 16 rows, a brighter one every 128.
            float ring = Line(GridDistance(v, 16.0f), 0.8f) * 0.6f + Line(GridDistance(v, 128.0f), 1.5f);
            // Pulses of light running along the strips.
            float pulse = Smoothstep(0.6f, 1.0f, 0.5f + 0.5f * std::sin(v * 2 * kPi / 256.0f + wall * 1.7f));
            const Rgba cyan{0.1f, 0.55f, 0.7f, 1}, magenta{0.6f, 0.1f, 0.5f, 1}, white{0.5f, 0.5f, 0.55f, 1};
            c = Add(c, cyan, seam * 0.8f);
            c = Add(c, magenta, strip * (0.35f + 0.5f * pulse));
            // Ring colours alternate between cyan and magenta from wall to wall. The next line
            // adds white where a seam crosses a ring.
            c = Add(c, wall % 2 ? cyan : magenta, ring * 0.45f);
            c = Add(c, white, seam * ring * 0.5f);
            canvas.Set(x, y, Rgba{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f});
        }
    return canvas;
}

Canvas PaintCone()
{
    const int size = 128;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Row 0 is t = 0, the cone's tip; the last row is its open end.
            float t = (y + 0.5f) / size, s = (x + 0.5f) / size;
            // Four colour stripes around the cone's circumference.
            float stripes = 0.5f + 0.5f * std::cos(s * 2 * kPi * 4.0f);
            Rgba c = Mix(Rgba{0.15f, 0.5f, 1.0f, 1}, Rgba{1.0f, 0.2f, 0.8f, 1}, stripes);
            float along = std::pow(t, 1.5f);
            // Brightness rises from 0.15 at the tip to 0.85 at the open end, following t^1.5.
            c = Scale(c, 0.15f + 0.7f * along);
            // A bright rim near the open end, where 1 − t is near 0.
            c = Add(c, Rgba{1.0f, 0.95f, 0.85f, 1}, Line(1.0f - t, 0.06f) * 0.9f);
            // Rings every quarter of the length, growing brighter toward the open end.
            c = Add(c, Rgba{0.6f, 0.9f, 1.0f, 1}, Line(GridDistance(t, 0.25f), 0.015f) * 0.5f * t);
            canvas.Set(x, y, Rgba{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f});
        }
    return canvas;
}

Canvas PaintLandGrid()
{
    const int size = 256;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = 2 * kPi * (x + 0.5f) / size, v = 2 * kPi * (y + 0.5f) / size;
            // Whole periods only, so the picture tiles.
            float hill = 0.5f + 0.25f * std::sin(2 * u + std::sin(v)) + 0.25f * std::cos(3 * v - u);
            Rgba c = Mix(Rgba{0.05f, 0.45f, 0.6f, 1}, Rgba{0.75f, 0.2f, 0.95f, 1}, hill);
            // Major lines every 32 pixels and fine lines every 8, both measured at pixel centres.
            // At x = 255 and x = 0 the distance is 0.5 on both sides, so the tile joins
            // seamlessly.
            float line = std::max(Line(GridDistance(x + 0.5f, 32.0f), 1.8f), Line(GridDistance(y + 0.5f, 32.0f), 1.8f));
            float fine = std::max(Line(GridDistance(x + 0.5f, 8.0f), 0.5f), Line(GridDistance(y + 0.5f, 8.0f), 0.5f));
            c = Add(c, Rgba{0.4f, 1.0f, 1.0f, 1}, line * 1.2f);
            c = Add(c, Rgba{0.2f, 0.5f, 0.6f, 1}, fine * 0.3f);
            canvas.Set(x, y, Rgba{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f});
        }
    return canvas;
}

Canvas PaintLandscapeModulator()
{
    const int size = 51;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 0 on every border, full towards the middle; a soft square-ish hill.
            float dx = std::fabs(x - 25.0f) / 25.0f, dy = std::fabs(y - 25.0f) / 25.0f;
            // A superellipse distance with exponent 4: 0 at the centre and 1 at the middle of each
            // edge. v stays full up to 0.7 and falls to 0 at 1.
            float d = std::pow(std::pow(dx, 4.0f) + std::pow(dy, 4.0f), 0.25f);
            float v = 1.0f - Smoothstep(0.7f, 1.0f, d);
            // The hash lowers each value by up to 10%. After that the border pixels are set to 0
            // outright.
            v *= 0.9f + 0.1f * Hash(x, y, 3u);
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) v = 0.0f;
            canvas.Set(x, y, Rgba{v, v, v, 1.0f});
        }
    return canvas;
}

Canvas PaintFacade()
{
    const int size = 128;
    Canvas canvas(size, size);
    // 128/16 gives 8 cells across and 8 down.
    const int cell = 16;  // one window per cell, 8 x 8 windows
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = x / cell, cy = y / cell;
            const int ix = x % cell, iy = y % cell;
            Rgba c{0.16f, 0.17f, 0.24f, 1};
            // A slight vertical texture on the concrete.
            c = Scale(c, 0.85f + 0.15f * Hash(x, 0, 11u));
            // The opening spans ix 3..12 and iy 4..12, 10 × 9 pixels in each 16-pixel cell.
            const bool window = ix >= 3 && ix < 13 && iy >= 4 && iy < 13;
            if (window) {
                // One value per window. Windows above 0.55 are lit: above 0.85 in the cool colour,
                // otherwise in the warm one. The Mix factor of exactly 0 or 1 chooses between the
                // two colours.
                float lit = Hash(cx, cy, 5u);
                if (lit > 0.55f)
                    c = Mix(Rgba{1.0f, 0.8f, 0.4f, 1}, Rgba{0.5f, 0.9f, 1.0f, 1}, lit > 0.85f ? 1.0f : 0.0f);
                else c = Rgba{0.05f, 0.07f, 0.14f, 1};
                // A darker frame inside the opening.
                if (ix == 3 || ix == 12 || iy == 4 || iy == 12) c = Scale(c, 0.6f);
            }
            canvas.Set(x, y, c);
        }
    return canvas;
}

Canvas PaintPavement()
{
    const int size = 256;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // One noise value per 4 × 4 block of pixels.
            float noise = Hash(x / 4, y / 4, 21u);
            Rgba c{0.07f + 0.03f * noise, 0.07f + 0.03f * noise, 0.1f + 0.04f * noise, 1};
            // Streets along the edges of the tile with a glowing centre line.
            float street = std::min(GridDistance(x + 0.5f, 256.0f), GridDistance(y + 0.5f, 256.0f));
            if (street < 20.0f) c = Rgba{0.03f, 0.03f, 0.05f, 1};
            c = Add(c, Rgba{0.2f, 0.8f, 1.0f, 1}, Line(street, 1.2f));
            float tiles =
                std::max(Line(GridDistance(x + 0.5f, 32.0f), 0.6f), Line(GridDistance(y + 0.5f, 32.0f), 0.6f));
            // The 32-pixel paving lines are drawn only off the road.
            if (street >= 20.0f) c = Add(c, Rgba{0.25f, 0.2f, 0.4f, 1}, tiles * 0.5f);
            canvas.Set(x, y, Rgba{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f});
        }
    return canvas;
}
