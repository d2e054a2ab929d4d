#ifndef QUORVEX_SCENES_CLEAR_H
#define QUORVEX_SCENES_CLEAR_H

#include "core/table_scene.h"

// Clears the colour buffer, the depth buffer, both or neither, with a colour
// the script sets. Draws nothing else; its layer decides where in the frame.
class Clear : public TableScene {
public:
    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    const SceneTypeInfo& Type() const override;

    float colorR;
    float colorG;
    float colorB;
    unsigned char colorbuffer;
    unsigned char zbuffer;
};

Scene* CreateClear();
extern const SceneTypeInfo kClearType;

#endif
