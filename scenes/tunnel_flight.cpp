/*
 * Draws a scene in which the camera climbs a long four-sided GLU cylinder while circling its axis.
 * Init creates and configures the quadric once and gives spinTime a random start. Render places
 * the camera from the scene time through Camera, binds the wall texture and adds the cylinder four
 * times with additive blending, two of those copies rotated by an angle that grows with spinTime.
 * Render and SkipFrame both advance spinTime by frameDelta, so frames that are skipped still move
 * the turn along.
 */
#include "scenes/tunnel_flight.h"

#include <cmath>
#include <cstdlib>

#include "base/demo_rand.h"
#include "geometry/perspective.h"
#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

Scene* CreateTunnelFlight() { return new TunnelFlight(); }

// Texts from setup lines only; names longer than a field are cut at the field.
constexpr SceneTypeInfo kTunnelFlightType = {
    "TunnelFlight",
    {TextureRow("outertexture", kSetupOnly, StoreTextureName<&TunnelFlight::textureName>),
     TextRow("tubetexture", kSetupOnly, StoreTextureName<&TunnelFlight::tubeTextureName>),
     TextRow("cagetexture", kSetupOnly, StoreTextureName<&TunnelFlight::cageTextureName>)},
    {},
    {},
    {}};

const SceneTypeInfo& TunnelFlight::Type() const { return kTunnelFlightType; }

TunnelFlight::~TunnelFlight()
{
    if (quadric) gluDeleteQuadric(quadric);
}

int32_t TunnelFlight::Init(int32_t first, FileSystem*)
{
    // Only a call with first equal to 0 does any work; any other value returns 0 at once and
    // leaves the quadric and spinTime as they were.
    if (first != 0) return 0;
    if (quadric) gluDeleteQuadric(quadric);  // a second Init starts afresh
    quadric = gluNewQuadric();
    if (quadric) {
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        gluQuadricTexture(quadric, GL_TRUE);
    }
    // The generator is never seeded: the same script starts at the same turn.
    spinTime = static_cast<float>((DemoRand() % 1000) * 0.001);
    return 0;
}

void TunnelFlight::Camera(int32_t time, float eye[3], float centre[3])
{
    // a turns the eye at 0.0005 radians per ms, one full circle in about 12.6 s; c climbs 0.01
    // units per ms from 5, so at time 1000 the eye is at height 15 and looks at height 20.
    float a = static_cast<float>(time * 0.0005);
    float c = static_cast<float>(time * 0.01 + 5);
    // The eye stays 8 units from the y axis, well inside the radius-30 tube, and looks 5 units
    // further up that axis.
    eye[0] = static_cast<float>(8 * std::sin(a));
    eye[1] = c;
    eye[2] = static_cast<float>(8 * std::cos(a));
    centre[0] = 0;
    centre[1] = c + 5;
    centre[2] = 0;
}

int32_t TunnelFlight::Render(int32_t time)
{
    SetPerspectiveNear(45);
    glLoadIdentity();
    GLStateCache::Enable(GL_TEXTURE_2D);
    // With depth testing and lighting off, every copy's walls are drawn in full, and only the
    // additive blend below combines them.
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Disable(GL_LIGHTING);

    float eye[3], centre[3];
    Camera(time, eye, centre);
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0, 1, 0);
    if (quadric) gluQuadricNormals(quadric, GLU_SMOOTH);
    if (textures) textures->Bind(textureName);
    // The turn builds up from frameDelta and not from the time argument, so it depends on how many
    // frames have run.
    spinTime += frameDelta;

    glColor4f(1, 1, 1, 1);
    if (quadric) gluQuadricOrientation(quadric, GLU_OUTSIDE);
    glPushMatrix();
    glRotatef(270, 1, 0, 0);  // the quadric's z axis along world +y
    GLStateCache::Enable(GL_BLEND);
    // Source alpha 0.8 with a GL_ONE destination means each copy adds 80% of its texel colour, so
    // the walls brighten where the copies overlap.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 0.8f);
    if (quadric) {
        // Still copy and turning copy (k = 0, 2), once per sense of the axis.
        for (int sense = 1; sense >= -1; sense -= 2) {
            for (int k = 0; k <= 2; k += 2) {
                glPushMatrix();
                // The angle is k*k*spinTime*0.001 degrees: 0 when k is 0, and 0.004*spinTime when
                // k is 2, e.g. 4 degrees once spinTime reaches 1000. Flipping sense turns the axis
                // around, so the two turning copies rotate in opposite directions.
                glRotatef(static_cast<float>(k * spinTime * k * 0.001), 0, 0, static_cast<float>(sense));
                // Radius 30 at both ends, length 10000, 4 slices and 1 stack make a square tube
                // along the quadric's z axis, which the 270-degree turn above points up world +y.
                gluCylinder(quadric, 30, 30, 10000, 4, 1);
                glPopMatrix();
            }
        }
    }
    glPopMatrix();
    return 1;
}

// Keeps the turn advancing on frames that are not drawn, so it stays in step with a run that drew
// them.
void TunnelFlight::SkipFrame(int32_t) { spinTime += frameDelta; }
