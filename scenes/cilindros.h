#ifndef QUORVEX_SCENES_CILINDROS_H
#define QUORVEX_SCENES_CILINDROS_H

#include "core/table_scene.h"
#include "platform/gl.h"

// A spiky ball: up to 72 textured cones with their tips at one point, opening
// in a fan of directions, coming in one after another, pulsing in length and
// turning together. Added onto the picture without depth testing. Its clock
// starts at the first Render.
class Cilindros : public TableScene {
public:
    enum { kCones = 72 };

    Cilindros() = default;
    Cilindros(const Cilindros&) = delete;
    Cilindros& operator=(const Cilindros&) = delete;
    // The quadric goes with the scene (or with Release, if called first).
    ~Cilindros() override;

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void Release() override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    // Length of a cone d milliseconds after it came in, before the wrap at
    // cilheight; 0 when it has not come in or its length is undefined.
    float Pulse(double d) const;

    GLUquadric* quadric = nullptr;
    float coneLength[kCones];
    char textureName[256];
    int32_t startTime;  // scene time of the first Render; 0: not started
    float conesPosX;
    float camPosX;
    float camPosY;
    float camPosZ;
    float alpha;      // 0 stops drawing, not the clock
    float oscTime;    // ms, half the period of the pulse
    float cildelay;   // ms between one cone coming in and the next
    float cilheight;  // longest cone
    float cilRadio;   // radius of a cone's open end
};

Scene* CreateCilindros();
extern const SceneTypeInfo kCilindrosType;

#endif
