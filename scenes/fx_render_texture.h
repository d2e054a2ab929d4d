#ifndef QUORVEX_SCENES_FX_RENDER_TEXTURE_H
#define QUORVEX_SCENES_FX_RENDER_TEXTURE_H

#include "core/table_scene.h"

// Post-processing on what other layers drew. "helper" narrows the viewport
// to a square at the bottom-left corner of the picture; "cut" copies that
// square and stretches it over the picture; "motionblur" blends the square
// with the previous output, turned and scaled, before stretching it.
// Every instance registers "MBHelper1" (the captured square) and "MBHelper2"
// (the feedback result); binding by name makes all instances share the
// first pair, so scripts can also show those textures by name.
class FxRenderTexture : public TableScene {
public:
    enum { kCut = 0, kHelper = 1, kMotionBlur = 2 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    const SceneTypeInfo& Type() const override;

    int32_t captureMode;
    int32_t textureSize;    // side of the square and of both textures
    float motionbluralpha;  // weight of the previous output
    float motionblurscale;
    float motionblurrotate;  // degrees per frame
    // Motion blur leaves out drawing the current frame over itself when that
    // cannot change a pixel; these let a test draw it anyway and see it left out.
    bool drawEveryQuad = false;
    uint32_t currentFrameDrawsLeftOut = 0;
    // With the self-draw left out, the copy into "MBHelper1" is left out too
    // while no script line or model names that texture.
    uint32_t captureCopiesLeftOut = 0;

private:
    bool CurrentFrameDrawChangesNothing() const;
    void CopySquare();
    void DrawWindowQuad();
    void DrawSquareQuad(int32_t h);
    int32_t RenderCut();
    int32_t RenderMotionBlur();
};

Scene* CreateFxRenderTexture();
extern const SceneTypeInfo kFxRenderTextureType;

#endif
