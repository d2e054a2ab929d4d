#ifndef QUORVEX_SCENES_TUNNEL_FLIGHT_H
#define QUORVEX_SCENES_TUNNEL_FLIGHT_H

#include "core/table_scene.h"
#include "platform/gl.h"

// The camera climbs a very long square tube, circling its axis. The tube is
// added four times over itself, two copies slowly turning in opposite
// senses. The camera follows the scene time; the turning, frameDelta. Only
// text setups are taken; the quadric lives until the process ends.
class TunnelFlight : public TableScene {
public:
    TunnelFlight() = default;
    TunnelFlight(const TunnelFlight&) = delete;
    TunnelFlight& operator=(const TunnelFlight&) = delete;
    // The quadric goes with the scene, when the process ends.
    ~TunnelFlight() override;

    int32_t Init(int32_t first, FileSystem* files) override;
    int32_t Render(int32_t time) override;
    void SkipFrame(int32_t time) override;
    const SceneTypeInfo& Type() const override;

    // The eye and the point it looks at, at a scene time.
    static void Camera(int32_t time, float eye[3], float centre[3]);

    char textureName[255];      // the walls ("outertexture")
    char tubeTextureName[255];  // kept, never drawn with
    char cageTextureName[255];  // kept, never drawn with
    float spinTime;             // ms of frame time, from a random start below 1
    GLUquadric* quadric = nullptr;
};

Scene* CreateTunnelFlight();
extern const SceneTypeInfo kTunnelFlightType;

#endif
