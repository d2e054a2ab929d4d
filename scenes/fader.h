#ifndef QUORVEX_SCENES_FADER_H
#define QUORVEX_SCENES_FADER_H

#include "core/table_scene.h"

// Covers the whole frame with one colour at an opacity; "value" fades it.
class Fader : public TableScene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    const SceneTypeInfo& Type() const override;

    float colorR;
    float colorG;
    float colorB;
    float alpha;  // always 1 - the last "value"
};

Scene* CreateFader();
extern const SceneTypeInfo kFaderType;

#endif
