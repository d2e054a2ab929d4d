#ifndef QUORVEX_SCENES_FADER_H
#define QUORVEX_SCENES_FADER_H

#include "core/scene.h"

// Covers the whole frame with one colour at an opacity; "value" fades it.
class Fader : public Scene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    int32_t SetupFloat(const char* name, float value) override;
    int32_t SetupString(const char* name, const char* value) override;
    int32_t CommandFloat(const char* name, float value) override;
    int32_t CommandString(const char* name, const char* value) override;
    void Release() override;

    float colorR;
    float colorG;
    float colorB;
    float alpha;  // always 1 - the last "value"

private:
    int32_t SetFloat(const char* name, float value);
};

Scene* CreateFader();

#endif
