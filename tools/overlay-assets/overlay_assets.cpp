#include "tools/overlay-assets/overlay_assets.h"

#include <algorithm>
#include <cstdio>

#include "tools/demo-assets/bitmap_font.h"
#include "tools/demo-assets/canvas.h"
#include "tools/demo-assets/image_writers.h"

namespace {

Rgba Lerp(Rgba a, Rgba b, float t) { return Mix(a, b, Clamp01(t)); }

void PaintMask(Canvas& canvas, const Mask& mask, Rgba colour)
{
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            float a = mask.Get(x, y);
            if (a <= 0.0f) continue;
            Rgba c = colour;
            c.a = Clamp01(a * colour.a);
            canvas.Blend(x, y, c);
        }
}

// A drop-shadowed line of text, so it reads on any part of a gradient.
void Label(Canvas& canvas, const std::string& text, int x, int y, int scale, Rgba colour)
{
    Mask mask(canvas.Width(), canvas.Height());
    DrawText(mask, text, x, y, scale, 1, 0.0f);
    Mask shadow(canvas.Width(), canvas.Height());
    DrawText(shadow, text, x + 1, y + 1, scale, 1, 0.0f);
    PaintMask(canvas, shadow, Rgba{0, 0, 0, 0.8f});
    PaintMask(canvas, mask, colour);
}

// The header strip: a dark blue gradient with the title, the keys, and a
// light rule along its bottom edge. The frame loop's row bar takes the
// bottom-right texel times 0.3, which the rule makes a dark teal.
Canvas PaintHeader()
{
    Canvas canvas(800, 40);
    const Rgba left{0.05f, 0.08f, 0.20f, 1}, right{0.10f, 0.22f, 0.42f, 1};
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            Rgba c = Lerp(left, right, x / 799.0f);
            float shade = 1.0f - 0.35f * (y / 39.0f);
            canvas.Set(x, y, Rgba{c.r * shade, c.g * shade, c.b * shade, 1});
        }
    for (int x = 0; x < canvas.Width(); ++x) {
        canvas.Set(x, 0, Rgba{0.45f, 0.60f, 0.85f, 1});
        for (int y = 37; y < 40; ++y)
            canvas.Set(x, y, Rgba{0.35f, 0.85f, 1.0f, 1});
    }
    Label(canvas, "QUORVEX PROFILER", 14, 9, 3, Rgba{1.0f, 0.95f, 0.70f, 1});
    const std::string keys = "F12 HIDE  SPACE ALL SCENES";
    Label(canvas, keys, 800 - 14 - TextWidth(keys, 2, 1), 12, 2, Rgba{0.65f, 0.85f, 1.0f, 1});
    return canvas;
}

// The show-all button, 64 x 25: lit when the list shows every scene, sunken
// and dim when it shows the visible ones only.
Canvas PaintButton(bool lit)
{
    Canvas canvas(64, 25);
    const Rgba top = lit ? Rgba{0.30f, 0.50f, 0.32f, 1} : Rgba{0.12f, 0.14f, 0.16f, 1};
    const Rgba low = lit ? Rgba{0.12f, 0.25f, 0.14f, 1} : Rgba{0.20f, 0.22f, 0.25f, 1};
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 64; ++x)
            canvas.Set(x, y, Lerp(top, low, y / 24.0f));
    const Rgba light{0.85f, 0.90f, 0.85f, 1}, dark{0.02f, 0.03f, 0.04f, 1};
    for (int x = 0; x < 64; ++x) {
        canvas.Set(x, 0, lit ? light : dark);
        canvas.Set(x, 24, lit ? dark : light);
    }
    for (int y = 0; y < 25; ++y) {
        canvas.Set(0, y, lit ? light : dark);
        canvas.Set(63, y, lit ? dark : light);
    }
    const std::string text = "ALL";
    int x = (64 - TextWidth(text, 2, 1)) / 2 + (lit ? 0 : 1);
    int y = (25 - kGlyphHeight * 2) / 2 + (lit ? 0 : 1);
    Label(canvas, text, x, y, 2, lit ? Rgba{0.6f, 1.0f, 0.6f, 1} : Rgba{0.55f, 0.58f, 0.60f, 1});
    return canvas;
}

}  // namespace

std::vector<uint8_t> PaintFontPicture()
{
    std::vector<uint8_t> picture(kFontPicture * kFontPicture, 0);
    for (int code = 0; code < 256; ++code) {
        const char* const* rows = GlyphRowsExact(static_cast<unsigned char>(code));
        if (!rows) continue;
        const int cellX = (code % 16) * kFontCell + 1;
        // Caps fill the top 14 rows of the cell; descenders take the last two.
        const int cellY = (code / 16) * kFontCell + (GlyphDescends(static_cast<unsigned char>(code)) ? kFontScale : 0);
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                if (rows[gy][gx] != '#') continue;
                for (int py = 0; py < kFontScale; ++py)
                    for (int px = 0; px < kFontScale; ++px)
                        picture[(cellY + gy * kFontScale + py) * kFontPicture + cellX + gx * kFontScale + px] = 255;
            }
    }
    // The overlay filters the font linearly and draws where coverage reaches
    // 0.3. Sampled across a cell's edge, a neighbour's edge row weighs at most
    // one half: kept below 0.6 it can never show through, while the glyph's
    // own edge row still draws.
    for (int y = 0; y < kFontPicture; ++y) {
        if (y % kFontCell != 0 && y % kFontCell != kFontCell - 1) continue;
        for (int x = 0; x < kFontPicture; ++x)
            picture[y * kFontPicture + x] = std::min<uint8_t>(picture[y * kFontPicture + x], kFontEdgeCoverage);
    }
    return picture;
}

std::vector<uint8_t> FontFile(const std::vector<uint8_t>& topFirst)
{
    std::vector<uint8_t> file(topFirst.size());
    for (int y = 0; y < kFontPicture; ++y)
        for (int x = 0; x < kFontPicture; ++x)
            file[(kFontPicture - 1 - y) * kFontPicture + x] = topFirst[y * kFontPicture + x];
    return file;
}

bool BuildOverlayAssets(std::vector<OverlayAsset>& files, std::string& error)
{
    files.clear();
    files.push_back({"debug/debfont.bin", FontFile(PaintFontPicture())});
    struct Picture {
        const char* name;
        Canvas canvas;
    };
    const Picture pictures[] = {
        {"debug/dbTopHdr.png", PaintHeader()},
        {"debug/btnShowAll.png", PaintButton(true)},
        {"debug/btnShowAllPress.png", PaintButton(false)},
    };
    for (const Picture& p : pictures) {
        std::vector<uint8_t> png = EncodePng(p.canvas.ToRgba(), p.canvas.Width(), p.canvas.Height(), 4);
        if (png.empty()) {
            error = std::string("cannot encode ") + p.name;
            return false;
        }
        files.push_back({p.name, png});
    }
    return true;
}

std::string EmbeddedSource(const std::vector<OverlayAsset>& files)
{
    std::string out =
        "// Written by overlay-assets at build time.\n"
        "#include \"diagnostics/overlay_files.h\"\n\n";
    char buf[128];
    for (size_t i = 0; i < files.size(); ++i) {
        snprintf(buf, sizeof buf, "static const unsigned char kFile%zu[] = {", i);
        out += buf;
        for (size_t k = 0; k < files[i].bytes.size(); ++k) {
            if (k % 24 == 0) out += "\n";
            snprintf(buf, sizeof buf, "%u,", files[i].bytes[k]);
            out += buf;
        }
        out += "\n};\n";
    }
    out += "\nconst OverlayFile g_builtInOverlayFiles[] = {\n";
    for (size_t i = 0; i < files.size(); ++i) {
        snprintf(buf, sizeof buf, ", kFile%zu, sizeof kFile%zu},\n", i, i);
        out += "    {\"" + files[i].name + "\"" + buf;
    }
    out += "};\n";
    snprintf(buf, sizeof buf, "const int g_builtInOverlayFileCount = %zu;\n", files.size());
    out += buf;
    return out;
}
