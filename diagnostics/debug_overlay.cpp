/*
 * Draws a translucent statistics panel over the frame, with one line per scene and text drawn
 * through GL display lists. When called with first equal to 0, Init loads a 256x256 alpha font
 * into a texture and 256 lists, plus the header and button pictures; each of these falls back to a
 * built-in overlay file. Render saves all GL state and draws in an 800x600 space: the panel, the
 * header, the button, a timing line and a row per scene from the statistics. It then moves a
 * spinner and restores the saved state. CommandFloat sets the fps that is shown, and an optional
 * hook receives every string that is drawn.
 */
#include "diagnostics/debug_overlay.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/int32_range.h"
#include "core/frame_statistics.h"
#include "diagnostics/overlay_files.h"
#include "platform/gl.h"
#include "textures/file_load.h"
#include "textures/texture_server.h"

namespace {

const char kFontFile[] = "debug/debfont.bin";
const uint32_t kFontBytes = 256 * 256;

}  // namespace

// The textures pointer is left null here; LoadPicture, DrawButton and Render check it before using
// it.
DebugOverlay::DebugOverlay()
    : fontListBase(0),
      fontTexture(0),
      fps(0),
      spinnerPos(0),
      spinnerTick(0),
      statistics(nullptr),
      showAll(0),
      textHook(nullptr),
      textHookContext(nullptr)
{
    id = -1;
    CopyName(name, sizeof name, "DebugOverlay");
    textures = nullptr;
    visible = false;
    layer = 0;
    timeOffset = 0;
    frameDelta = 0;
    width = 0;
    height = 0;
}

// The hook receives each string DrawText formats, with its position, before the string is drawn; a
// null hook turns this off.
void DebugOverlay::SetTextHook(TextHook hook, void* context)
{
    textHook = hook;
    textHookContext = context;
}

// A demo's own font wins; one too short to fill the picture would make GL
// read past its end, so the built-in one stands in for it.
void DebugOverlay::LoadFont(FileSystem* files)
{
    uint32_t size = 0;
    const unsigned char* bytes = ReadFileBytes(files, kFontFile, &size);
    // A file shorter than 256*256 bytes is dropped. The built-in copy is used only if it is large
    // enough, and with neither the texture gets no image.
    if (!bytes || size < kFontBytes) {
        bytes = nullptr;
        const OverlayFile* builtIn = FindBuiltInOverlayFile(kFontFile);
        if (builtIn && builtIn->size >= kFontBytes) bytes = builtIn->bytes;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    fontTexture = texture;
    // One list per byte value, so after glListBase each byte of a string selects its list
    // directly.
    fontListBase = glGenLists(256);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    if (bytes) {
        // White texels with the file's coverage as alpha.
        glPixelTransferf(GL_RED_BIAS, 1);
        glPixelTransferf(GL_GREEN_BIAS, 1);
        glPixelTransferf(GL_BLUE_BIAS, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_ALPHA, GL_UNSIGNED_BYTE, bytes);
        glPixelTransferf(GL_RED_BIAS, 0);
        glPixelTransferf(GL_GREEN_BIAS, 0);
        glPixelTransferf(GL_BLUE_BIAS, 0);
    }

    // Glyph n is cell (n%16, n/16) of a 16x16 grid counted from the texture's top; for example,
    // glyph 65 has u=0.0625 and t from 0.75 to 0.6875. Each list draws a 16-unit quad and then
    // moves 12 units right, so neighbouring glyphs overlap by 4.
    for (int n = 0; n < 256; ++n) {
        double u = (n % 16) / 16.0;
        const int row = n / 16;
        double t0 = 1 - row / 16.0;
        double t1 = t0 - 1 / 16.0;
        glNewList(fontListBase + n, GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2d(u, t0);
        glVertex2i(0, 0);
        glTexCoord2d(u + 1 / 16.0, t0);
        glVertex2i(16, 0);
        glTexCoord2d(u + 1 / 16.0, t1);
        glVertex2i(16, 16);
        glTexCoord2d(u, t1);
        glVertex2i(0, 16);
        glEnd();
        glTranslated(12, 0, 0);
        glEndList();
    }
    ReleaseFile(files);
}

// A missing file falls back to the built-in overlay file with the same path. The image goes to the
// texture server under textureName, or to FreeImage when there is no server or no image.
void DebugOverlay::LoadPicture(FileSystem* files, const char* file, const char* textureName)
{
    Image* image = LoadImageFile(files, file);
    if (!image) {
        const OverlayFile* builtIn = FindBuiltInOverlayFile(file);
        if (builtIn) image = LoadImageFromMemory(builtIn->bytes, builtIn->size);
    }
    if (image && textures) textures->AddTexture(textureName, image, 0, 0, 1, 1, false);
    else FreeImage(image);
}

int32_t DebugOverlay::Init(int32_t first, FileSystem* files)
{
    // Only a call with first equal to 0 loads and resets anything; every call returns 0.
    if (first != 0) return 0;
    LoadFont(files);
    LoadPicture(files, "debug/dbTopHdr.png", "debugTopHdr");
    LoadPicture(files, "debug/btnShowAll.png", "show");
    LoadPicture(files, "debug/btnShowAllPress.png", "show_press");
    showAll = 0;
    spinnerPos = 0;
    spinnerTick = 0;
    return 0;
}

void DebugOverlay::DrawText(double x, double y, const char* format, ...)
{
    if (!format) return;
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to kTextSize-1 characters.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (textHook) textHook(textHookContext, x, y, text);

    // The list base is saved and the modelview reset, so x and y are absolute in Render's 800x600
    // space and the caller's list base is kept.
    glPushAttrib(GL_LIST_BIT);
    glLoadIdentity();
    glTranslated(x, y, 0);
    glListBase(fontListBase);
    glCallLists(static_cast<GLsizei>(strlen(text)), GL_UNSIGNED_BYTE, text);
    glPopAttrib();
}

void DebugOverlay::DrawButton(double x, double y, const char* buttonName, bool pressed)
{
    char texture[kTextSize];
    // The names match the ones LoadPicture registers, such as show and show_press; the quad is 64
    // by 25 units.
    snprintf(texture, sizeof texture, "%s%s", buttonName, pressed ? "_press" : "");
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    if (textures) textures->Bind(texture);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3d(x, y, 0);
    glTexCoord2f(1, 0);
    glVertex3d(x + 64, y, 0);
    glTexCoord2f(1, 1);
    glVertex3d(x + 64, y + 25, 0);
    glTexCoord2f(0, 1);
    glVertex3d(x, y + 25, 0);
    glEnd();
}

int32_t DebugOverlay::Render(int32_t time)
{
    // All attributes and both matrices are saved here and restored at the end, so the caller's GL
    // state comes back unchanged.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The origin is top-left with y pointing down, 800 by 600 units whatever the window size.
    glOrtho(0, 800, 600, 0, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Panel.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0, 0, 0.7f);
    glBegin(GL_QUADS);
    glVertex2i(5, 50);
    glVertex2i(795, 50);
    glVertex2i(795, 400);
    glVertex2i(5, 400);
    glEnd();

    // Frame: white along the top, grey along the bottom.
    glDisable(GL_BLEND);
    glLineWidth(1);
    glBegin(GL_LINE_STRIP);
    glColor3f(1, 1, 1);
    glVertex2i(5, 50);
    glVertex2i(795, 50);
    glColor3f(0.3f, 0.3f, 0.3f);
    glVertex2i(795, 400);
    glVertex2i(5, 400);
    glColor3f(1, 1, 1);
    glVertex2i(5, 50);
    glEnd();

    // Header.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    if (textures) textures->Bind("debugTopHdr");
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(1, 0);
    glVertex3i(800, 0, 0);
    glTexCoord2f(0, 0);
    glVertex3i(0, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3i(0, 40, 0);
    glTexCoord2f(1, 1);
    glVertex3i(800, 40, 0);
    glEnd();

    // Row bar behind the first row: the header's last texel, darkened.
    glDisable(GL_BLEND);
    glLoadIdentity();
    glColor3f(0.3f, 0.3f, 0.3f);
    glBegin(GL_QUADS);
    glVertex2i(9, 104);
    glVertex2i(791, 104);
    glVertex2i(791, 123);
    glVertex2i(9, 123);
    glEnd();

    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    // The pressed picture is shown while showAll is 0.
    DrawButton(731, 375, "show", showAll == 0);

    // Text is alpha-tested, not blended.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glEnable(GL_ALPHA_TEST);
    // Font texels with alpha under 0.3 are discarded.
    glAlphaFunc(GL_GEQUAL, 0.3f);

    glColor3f(1, 1, 0);
    // The yellow separators and the cyan headings below are drawn at the same positions, one over
    // the other, so their columns line up.
    DrawText(10, 55, "-    ----   -----        -----   -------------------------------");
    DrawText(10, 70, "%2s %2s %2s|%7s|%12s|%5s", "", "", "", "", "", "");
    DrawText(10, 85, "  ---    ---------------------        --     --          -------");

    glColor3f(0.2f, 1, 1);
    DrawText(10, 55, " time    ms.     ms.total     fps               ");
    DrawText(10, 85, "id   name                     playtime  layer  frame time");

    char line[kTextSize];
    glColor3f(1, 1, 1);
    FormatOverlayTime(line, sizeof line, time, fps);
    DrawText(10, 70, "%s", line);

    int32_t y = 105;
    // Rows stop at whichever comes first, the statistics count or kScenes; with no statistics, no
    // rows are listed.
    const int32_t rows = statistics ? statistics->count : 0;
    for (int32_t k = 0; k < rows && k < FrameStatistics::kScenes; ++k) {
        const Scene* scene = statistics->scenes[k];
        if (!scene || !OverlayListsScene(*scene, showAll)) continue;
        if (scene->visible) glColor3f(1, 1, 1);
        else glColor3f(1, 0.8f, 0.4f);
        const int32_t frameTime = statistics->frameTimes[k];
        int32_t share = OverlayShare(frameTime, statistics->passStart, statistics->passEnd);
        FormatOverlayRow(line, sizeof line, *scene, time, frameTime, share);
        DrawText(10, y, "%s", line);
        glColor3f(1, 1, 0);
        // Yellow column separators are drawn over each row the same way as over the heading; rows
        // are 20 units apart, starting at y=105.
        DrawText(10, y, "%3s |%-23s|%10s|%5s|%11s", "", "", "", "", "");
        y += 20;
    }

    glColor3f(1, 1, 0);
    DrawText(10, y, "----------------------------------------------------------------");

    glColor3f(0.8f, 1, 0.8f);
    DrawText(10, 380, "[           ]");
    glColor3f(0, 0.25f, 0);
    // Three markers sit on consecutive slots of an 8-slot track that starts at x=32, with 16 units
    // per slot; with spinnerPos 6 they land at x 128, 144 and 32. spinnerPos moves one slot every
    // 10 Render calls.
    DrawText((spinnerPos + 2) * 16, 380, "%c", 7);
    glColor3f(0, 0.5f, 0);
    DrawText(((spinnerPos + 1) % 8 + 2) * 16, 380, "%c", 254);
    glColor3f(0, 1, 0);
    DrawText(((spinnerPos + 2) % 8 + 2) * 16, 380, "%c", 16);
    spinnerTick = (spinnerTick + 1) % 10;
    if (spinnerTick == 0) spinnerPos = (spinnerPos + 1) % 8;

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return 1;
}

int32_t DebugOverlay::CommandFloat(const char* parameter, float value)
{
    // Only fps is taken; other parameters are ignored, and every call returns 0.
    if (SameName(parameter, "fps")) fps = value;
    return 0;
}

int32_t DebugOverlay::SetupFloat(const char* parameter, float value) { return IgnoreParameter(parameter, value); }
int32_t DebugOverlay::SetupString(const char* parameter, const char* value)
{
    return IgnoreParameter(parameter, value);
}
int32_t DebugOverlay::CommandString(const char* parameter, const char* value)
{
    return IgnoreParameter(parameter, value);
}
void DebugOverlay::Release() { ReleaseNothing(); }

void FormatOverlayTime(char* out, size_t size, int32_t time, float fps)
{
    // Time is in milliseconds: 3723456 prints as 01:02:03, then 456, then the full count and the
    // fps.
    snprintf(out, size, "%02d:%02d:%02d %7d %12d %4.02f", time / 3600000, (time / 60000) % 60, (time / 1000) % 60,
             time % 1000, time, static_cast<double>(fps));
}

void FormatOverlayRow(char* out, size_t size, const Scene& scene, int32_t time, int32_t frameTime, int32_t share)
{
    // The global time plus the scene's timeOffset, added with wrapping; names are cut to 25
    // characters.
    const int32_t sceneTime = WrappingSum(time, scene.timeOffset);
    snprintf(out, size, "%3d  %-25.25s %8d %5d %10d (%3d%%)", scene.id, scene.name, sceneTime, scene.layer, frameTime,
             share);
}

// The pass length is a difference of wrapping 32-bit readings, so it stays
// right when the microsecond clock wraps during the pass; the product is
// taken in 64 bits so a very slow scene cannot overflow it.
int32_t OverlayShare(int32_t frameTime, int32_t passStart, int32_t passEnd)
{
    const int32_t pass = WrappingDifference(passEnd, passStart);
    // A pass of zero or less gives 0 instead of a division by it; for example, frameTime 2500 over
    // a pass of 10000 gives 25.
    if (pass <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(frameTime) * 100 / pass);
}

// Every scene is listed when showAll is non-zero; otherwise only visible scenes are listed.
bool OverlayListsScene(const Scene& scene, int32_t showAll) { return showAll != 0 || scene.visible; }
