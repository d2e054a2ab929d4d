#ifndef QUORVEX_SCENES_TORUS_RING_H
#define QUORVEX_SCENES_TORUS_RING_H

#include "core/table_scene.h"
#include "platform/gl.h"

// Four concentric rings turning about a diagonal axis, one of them faster;
// the fast turn moves on to the next ring at a fixed beat. Each frame draws
// a flat dark copy behind the rings, the sphere-mapped lit rings and an
// additive wireframe along them. Turning follows frameDelta.
class TorusRing : public TableScene {
public:
    enum { kRings = 4, kMajorSteps = 16, kMinorSteps = 8 };

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    // Hands the fast turn on by every beat whose time has come.
    void StepBeat(int32_t time);
    // Turns every ring by its rate for dt milliseconds.
    void Turn(int32_t dt);

    // One ring of the current radii in its own x-y plane, centred on the
    // origin, as one primitive of `mode`.
    void DrawTorus(GLenum mode, int majorSteps, int minorSteps) const;
    void TorusVertex(double theta, double phi) const;

    char textureName[256];    // sphere map of the lit rings
    float ringRadius;         // centre to the middle of the tube
    float tubeRadius;         // in the ring's plane; also the step between rings
    float tubeDepth;          // across the ring's plane
    int32_t stepStart;        // scene time of the last beat ("speedstart")
    int32_t stepPeriod;       // between beats ("speeddiff"); 0 or less: no beat
    int32_t activeRing;       // the fast ring, -1 before the first beat time
    float ringAngle[kRings];  // degrees
    // Per-frame turn rates; "speed1".."speed3" land here but Turn rewrites
    // them before use.
    float ringRate[kRings];

private:
    float RingRadius(int ring) const;
};

Scene* CreateTorusRing();
extern const SceneTypeInfo kTorusRingType;

#endif
