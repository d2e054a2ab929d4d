/*
 * Paints 2D pictures into RGBA canvases procedurally. The text pictures draw glyphs into a Mask
 * coverage buffer and derive dilated, blurred and softened copies of it. They then composite
 * layers back to front with Paint, which uses mask × opacity as alpha and takes each pixel's
 * colour from a callback. Layer order matters because each Paint blends over what is already
 * there. Bevel shades the letters from the gradient of a blurred copy. The flare, plasma and
 * sunset are computed per pixel and written with Set; the sunset averages 4 × 4 subsamples per
 * pixel.
 */
#include "tools/demo-assets/textures.h"

#include <cmath>
#include <string>

#include "tools/demo-assets/bitmap_font.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Fills `mask` into `canvas` with a colour chosen per pixel.
template <typename ColourAt>
void Paint(Canvas& canvas, const Mask& mask, float opacity, ColourAt colourAt)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // An opacity above 1 boosts the faint edges of a blurred mask before clamping. For
            // example, a glow value of 0.4 at opacity 1.6 gives alpha 0.64, and any value of 0.625
            // or more saturates at 1.
            float a = mask.Get(x, y) * opacity;
            if (a <= 0.0f) continue;
            Rgba c = colourAt(x, y);
            // The mask decides coverage, so any alpha returned by the callback is replaced.
            c.a = Clamp01(a);
            canvas.Blend(x, y, c);
        }
}

// Light from the top left on the shape's blurred edge: >0 lit, <0 shaded.
float Bevel(const Mask& soft, int x, int y)
{
    // Central differences over two pixels. The result is positive where coverage falls as x + y
    // grows, and negative where it rises. The factor 0.7071 is 1/√2.
    float gx = soft.Get(x + 1, y) - soft.Get(x - 1, y);
    float gy = soft.Get(x, y + 1) - soft.Get(x, y - 1);
    return -(gx + gy) * 0.7071f;
}

Rgba Hue(float h)
{
    // A cosine palette whose channels are offset by 0, 0.67 and 0.33 of a turn. h is measured in
    // turns, so h and h + 1 give the same colour.
    return {0.5f + 0.5f * std::cos(2 * kPi * (h + 0.0f)), 0.5f + 0.5f * std::cos(2 * kPi * (h + 0.67f)),
            0.5f + 0.5f * std::cos(2 * kPi * (h + 0.33f)), 1.0f};
}

}  // namespace

Canvas PaintLogo()
{
    Canvas canvas(512, 256);
    const std::string title = "QUORVEX";
    const int scale = 11, spacing = 1;
    const int textW = TextWidth(title, scale, spacing);
    const int textH = kGlyphHeight * scale;
    // Integer division centres the title horizontally, which may leave it one pixel to the left.
    const int left = (canvas.Width() - textW) / 2;
    const int top = 62;

    Mask shape(canvas.Width(), canvas.Height());
    DrawText(shape, title, left, top, scale, spacing, 0.7f);
    // The rim is 3 pixels wider than the letters. The glow is that rim blurred, and the slightly
    // blurred letters feed Bevel.
    Mask outline = shape.Dilated(3);
    Mask glow = outline.Blurred(9);
    Mask soft = shape.Blurred(2);

    // A wide violet glow, then a dark rim, then the chrome letters.
    Paint(canvas, glow, 1.6f, [](int, int) { return Rgba{0.75f, 0.25f, 1.0f, 1}; });
    Paint(canvas, outline, 1.0f, [](int, int) { return Rgba{0.06f, 0.02f, 0.16f, 1}; });
    Paint(canvas, shape, 1.0f, [&](int x, int y) {
        // t runs from 0 at the top of the glyph row to 1 at its bottom, sampled at pixel centres.
        // The upper half fades from sky colours and the lower half from sea colours, each rescaled
        // to 0..1.
        float t = (y - top + 0.5f) / textH;
        const Rgba skyTop{1.0f, 0.97f, 0.75f, 1}, skyLow{1.0f, 0.42f, 0.12f, 1};
        const Rgba seaTop{0.35f, 0.08f, 0.55f, 1}, seaLow{0.35f, 0.8f, 1.0f, 1};
        Rgba c = t < 0.5f ? Mix(skyTop, skyLow, t / 0.5f) : Mix(seaTop, seaLow, (t - 0.5f) / 0.5f);
        // A thin bright horizon where the two halves meet.
        float horizon = std::exp(-std::pow((t - 0.5f) * 40.0f, 2.0f));
        c = Mix(c, Rgba{1, 1, 1, 1}, 0.8f * horizon);
        float light = Bevel(soft, x, y);
        // Lit and shaded sides are scaled differently (1.5 against 1.2), and both are clamped so a
        // steep edge gives pure white or near-black.
        if (light > 0) c = Mix(c, Rgba{1, 1, 1, 1}, Clamp01(light * 1.5f));
        else c = Mix(c, Rgba{0, 0, 0.1f, 1}, Clamp01(-light * 1.2f));
        return c;
    });

    // A glowing rule under the title, fading out towards both ends.
    const int ruleY = top + textH + 18;
    Mask rule(canvas.Width(), canvas.Height());
    for (int x = 0; x < canvas.Width(); ++x) {
        // d is the distance from the centre in half text widths: 0 at the centre and 1 under the
        // title's outer edges. The fade is full near the middle and gone by d = 1, so the rule is
        // no wider than the title.
        float d = std::fabs((x - canvas.Width() / 2.0f) / (textW / 2.0f));
        float fade = 1.0f - Smoothstep(0.2f, 1.0f, d);
        rule.Set(x, ruleY, fade);
        rule.Set(x, ruleY + 1, fade);
    }
    // The blurred copy at opacity 3 forms a wide cyan halo, then the sharp two-pixel rule is
    // painted on top of it.
    Paint(canvas, rule.Blurred(3), 3.0f, [](int, int) { return Rgba{0.3f, 0.85f, 1.0f, 1}; });
    Paint(canvas, rule, 1.0f, [](int, int) { return Rgba{0.85f, 0.97f, 1.0f, 1}; });

    const std::string tag = "A SCRIPT-DRIVEN DEMO PLAYER";
    const int tagScale = 2;
    Mask tagMask(canvas.Width(), canvas.Height());
    // The tag is centred horizontally, 14 pixels below the rule, using the same mask-then-glow
    // layering at a smaller scale.
    DrawText(tagMask, tag, (canvas.Width() - TextWidth(tag, tagScale, 1)) / 2, ruleY + 14, tagScale, 1, 0.5f);
    Paint(canvas, tagMask.Dilated(1).Blurred(2), 1.5f, [](int, int) { return Rgba{0.1f, 0.3f, 0.7f, 1}; });
    Paint(canvas, tagMask, 1.0f, [](int, int) { return Rgba{0.85f, 0.95f, 1.0f, 1}; });
    return canvas;
}

Canvas PaintGreets()
{
    // 16 lines at a pitch of 64 pixels fill exactly 1024 rows, so each line owns one 64-pixel
    // band.
    Canvas canvas(512, 1024);
    const char* const lines[] = {
        "* GREETINGS *", "NEON SQUIRRELS", "BYTE ALCHEMY",   "PIXEL MONKS",   "SINEWAVE SOCIETY", "RASTER KITTENS",
        "COPPER LAGOON", "ZEROPAGE CREW",  "POLYGON PARADE", "FLOPPY FIENDS", "MODULO BROTHERS",  "CRYSTAL CIRCUIT",
        "HYPERBLOB",     "VECTOR ORCHARD", "NULL POINTERS",  "AND YOU!",
    };
    const int pitch = 64, scale = 4, spacing = 1;
    Mask shape(canvas.Width(), canvas.Height());
    int index = 0;
    for (const char* line : lines) {
        const std::string text = line;
        // Each line is centred vertically inside its band, with the glyph height scaled by 4.
        int top = index * pitch + (pitch - kGlyphHeight * scale) / 2;
        DrawText(shape, text, (canvas.Width() - TextWidth(text, scale, spacing)) / 2, top, scale, spacing, 0.6f);
        ++index;
    }
    Mask outline = shape.Dilated(2);
    Mask glow = outline.Blurred(5);
    Mask soft = shape.Blurred(1);

    auto lineOf = [&](int y) { return y / pitch; };
    // Bands 0 and 15, the first and last lines, get a warm glow. Every other band gets blue.
    Paint(canvas, glow, 1.3f, [&](int, int y) {
        return lineOf(y) == 0 || lineOf(y) == 15 ? Rgba{1.0f, 0.5f, 0.1f, 1} : Rgba{0.2f, 0.3f, 0.9f, 1};
    });
    Paint(canvas, outline, 1.0f, [](int, int) { return Rgba{0.03f, 0.02f, 0.1f, 1}; });
    const int glyphTop = (pitch - kGlyphHeight * scale) / 2;  // in whole pixels
    Paint(canvas, shape, 1.0f, [&](int x, int y) {
        int line = lineOf(y);
        // t is 0 at the top of the glyphs in each band. The mix factor 0.25 + t starts a quarter
        // of the way from white to the line's colour and reaches the pure colour from t = 0.75.
        float t = static_cast<float>(y % pitch - glyphTop) / (kGlyphHeight * scale);
        // Each line's hue advances 0.07 of a turn from a start of 0.55.
        Rgba base = line == 0 || line == 15 ? Rgba{1.0f, 0.85f, 0.3f, 1} : Hue(0.55f + line * 0.07f);
        Rgba c = Mix(Rgba{1, 1, 1, 1}, base, Clamp01(0.25f + t));
        float light = Bevel(soft, x, y);
        // Only the shaded side darkens; lit edges keep the base gradient.
        if (light < 0) c = Mix(c, Rgba{0, 0, 0, 1}, Clamp01(-light * 0.8f));
        return c;
    });
    return canvas;
}

Canvas PaintFlare()
{
    Canvas canvas(64, 64);
    // 31.5 lies between pixels 31 and 32, so the glow is symmetric on the 64-pixel grid.
    const float centre = 31.5f;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = (x - centre) / 32.0f, dy = (y - centre) / 32.0f;
            float r2 = dx * dx + dy * dy;
            float r = std::sqrt(r2);
            // dx and dy are in half widths, so r = 1 at the middle of each edge. At r = 0.5 the
            // core is e^-7.5 ≈ 0.0006 and the halo is 0.6 × e^-1.25 ≈ 0.17. The smoothstep then
            // brings alpha to 0 from r = 1 outward, which covers the edges and corners.
            float core = std::exp(-r2 * 30.0f);
            float halo = 0.6f * std::exp(-r2 * 5.0f);
            float a = Clamp01(core + halo) * (1.0f - Smoothstep(0.75f, 1.0f, r));
            // White in the middle, a faint warm tint in the halo.
            Rgba c = Mix(Rgba{1.0f, 0.88f, 0.7f, 1}, Rgba{1, 1, 1, 1}, Clamp01(core * 1.5f));
            c.a = a;
            canvas.Set(x, y, c);
        }
    return canvas;
}

Canvas PaintPlasma()
{
    const int size = 512;
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Whole periods over the picture in every term, so that it tiles.
            float u = 2 * kPi * x / size, v = 2 * kPi * y / size;
            float p = std::sin(2 * u) + std::sin(3 * v + 1.3f) + std::sin(2 * u + 3 * v) +
                      std::sin(5 * u - 2 * v + 0.7f) * 0.6f + std::sin(u + 4 * v) * 0.8f;
            // A cyclic palette from deep blue through violet and pink to amber.
            static const Rgba kKeys[] = {{0.04f, 0.03f, 0.22f, 1},
                                         {0.42f, 0.06f, 0.56f, 1},
                                         {0.95f, 0.27f, 0.52f, 1},
                                         {1.0f, 0.72f, 0.32f, 1},
                                         {0.42f, 0.06f, 0.56f, 1}};
            const int kKeyCount = 5;
            // The amplitudes sum to 4.4, so p lies in ±4.4 and t = p × 0.275 + 4 stays within
            // about 2.79..5.21. Only the fractional part is used; for example, p = 0 gives t = 4
            // and key 0, deep blue.
            float t = p / 8.0f * 2.2f + 4.0f;
            float pos = (t - std::floor(t)) * kKeyCount;
            // The modulo keeps k within 0..4 even if float rounding makes pos reach 5. The next
            // key wraps from key 4 back to key 0.
            int k = static_cast<int>(pos) % kKeyCount;
            float f = pos - std::floor(pos);
            // A cosine ease, so the colour changes smoothly as it passes each key.
            f = 0.5f - 0.5f * std::cos(kPi * f);
            Rgba c = Mix(kKeys[k], kKeys[(k + 1) % kKeyCount], f);
            canvas.Set(x, y, c);
        }
    return canvas;
}

Canvas PaintSunset()
{
    const int size = 256;
    const float horizon = 150.0f;
    Canvas canvas(size, size);
    const int kSub = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Subsamples sit at the centres of a 4 × 4 grid inside the pixel.
                    float fx = x + (sx + 0.5f) / kSub, fy = y + (sy + 0.5f) / kSub;
                    Rgba c;
                    if (fy < horizon) {
                        float t = fy / horizon;
                        c = t < 0.6f
                                ? Mix(Rgba{0.03f, 0.0f, 0.12f, 1}, Rgba{0.45f, 0.05f, 0.45f, 1}, t / 0.6f)
                                : Mix(Rgba{0.45f, 0.05f, 0.45f, 1}, Rgba{1.0f, 0.45f, 0.35f, 1}, (t - 0.6f) / 0.4f);
                        // The sun, cut by widening gaps towards the horizon.
                        float dx = fx - 128.0f, dy = fy - 118.0f;
                        float r = std::sqrt(dx * dx + dy * dy);
                        if (r < 62.0f) {
                            // The sun is centred at (128, 118) with radius 62, so its top is at y
                            // = 56. s goes from 0 there to 1 at the centre and is clamped for the
                            // mix. The sky stops at the horizon, y = 150, so the sun is cut off
                            // below it.
                            float s = (fy - 56.0f) / 62.0f;  // 0 at the top of the sun
                            bool gap = false;
                            if (fy > 110.0f) {
                                float band = std::fmod(fy - 110.0f, 9.0f);
                                // Gaps repeat every 9 rows below y = 110 and widen by one pixel
                                // every 12 rows. For example, at fy = 146 a band is 1 + 3 = 4 rows
                                // of gap out of 9.
                                gap = band < 1.0f + (fy - 110.0f) / 12.0f;
                            }
                            if (!gap) c = Mix(Rgba{1.0f, 0.95f, 0.35f, 1}, Rgba{1.0f, 0.2f, 0.55f, 1}, Clamp01(s));
                        }
                        // Faint stars high up.
                        unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
                        // The hash uses whole pixel coordinates, so all 16 subsamples agree and a
                        // star fills its whole pixel.
                        if (fy < 80.0f && (h % 251u) == 0u) c = Mix(c, Rgba{1, 1, 1, 1}, 0.7f);
                    } else {
                        // Depth is 40/(rows below the horizon + 0.5). Just under the horizon it is
                        // about 80; at the bottom edge it is about 0.38.
                        float depth = 40.0f / (fy - horizon + 0.5f);  // world distance
                        float wx = (fx - 128.0f) * depth / 40.0f;     // world x
                        float lineX = std::fabs(wx * 4.0f - std::round(wx * 4.0f));
                        float lineZ = std::fabs(depth * 2.0f - std::round(depth * 2.0f));
                        // Across lines fall every 0.25 world units in x and depth lines every 0.5.
                        // The depth-line width grows with depth.
                        bool line = lineX < 0.06f || lineZ < 0.06f * depth;
                        // Fog is full where depth reaches 40, within about half a row of the
                        // horizon. It falls quickly below that: at fy = 170 the depth is ≈ 1.95
                        // and the fog ≈ 0.05.
                        float fog = Clamp01(depth / 40.0f);
                        c = line ? Rgba{1.0f, 0.3f, 0.9f, 1} : Rgba{0.08f, 0.0f, 0.14f, 1};
                        c = Mix(c, Rgba{0.6f, 0.15f, 0.5f, 1}, fog);
                    }
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            const float n = kSub * kSub;
            // Only the colour channels are averaged; alpha is always set to 1.
            canvas.Set(x, y, Rgba{sum.r / n, sum.g / n, sum.b / n, 1.0f});
        }
    return canvas;
}
