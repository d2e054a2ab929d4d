#ifndef QUORVEX_DIAGNOSTICS_DEBUG_OVERLAY_H
#define QUORVEX_DIAGNOSTICS_DEBUG_OVERLAY_H

#include <cstddef>
#include <cstdint>

#include "core/scene.h"

struct FrameStatistics;

// The profiler panel drawn over the finished frame while F12 has it on. It
// is a Scene, but not a registered type: the frame loop alone creates,
// feeds and draws it. All GL state it touches is set directly and restored
// by one attribute push and pop.
class DebugOverlay : public Scene {
public:
    enum { kTextSize = 256 };

    DebugOverlay();

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;

    uint32_t fontListBase;
    uint32_t fontTexture;
    float fps;
    int32_t spinnerPos;
    int32_t spinnerTick;
    // The scenes listed and what their Render took, the frame loop's
    // (its engine owns them); none listed while null.
    const FrameStatistics* statistics;
    int32_t showAll;

    // Sees every line of text as it is drawn (tests read the panel with it).
    typedef void (*TextHook)(void* context, double x, double y, const char* text);
    void SetTextHook(TextHook hook, void* context);

private:
    void DrawText(double x, double y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void DrawButton(double x, double y, const char* name, bool pressed);
    void LoadFont(FileSystem* files);
    void LoadPicture(FileSystem* files, const char* file, const char* textureName);

    TextHook textHook;
    void* textHookContext;
};

// The overlay's lines, formatted as it draws them.
void FormatOverlayTime(char* out, size_t size, int32_t time, float fps);
void FormatOverlayRow(char* out, size_t size, const Scene& scene, int32_t time, int32_t frameTime, int32_t share);
// A scene's percentage of the scene pass; 0 when the pass took no time.
int32_t OverlayShare(int32_t frameTime, int32_t passStart, int32_t passEnd);
// Whether the scene gets a row: every visible one, and the hidden ones too
// while showAll is set.
bool OverlayListsScene(const Scene& scene, int32_t showAll);

#endif
