#ifndef QUORVEX_SCENES_CLEAR_H
#define QUORVEX_SCENES_CLEAR_H

#include "core/scene.h"

// Clears the colour buffer, the depth buffer, both or neither, with a colour
// the script sets. Draws nothing else; its layer decides where in the frame.
class Clear : public Scene {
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
    unsigned char colorbuffer;
    unsigned char zbuffer;
};

Scene* CreateClear();

#endif
