/*
 * Draws concentric sphere-mapped tori, each turning about the (1, 0, 1) axis, in three passes:
 * dark shadow copies pushed back, the lit textured rings, and a slightly larger additive
 * wireframe. A beat clock (stepStart, stepPeriod) picks one active ring, which turns faster.
 * StepBeat moves the beat along; Turn then sets each ring's rate and advances its angle by
 * frameDelta. ringRadius is shared state: Render sets it for each ring before DrawTorus reads it
 * through TorusVertex.
 */
#include "scenes/torus_ring.h"

#include <cmath>
#include <cstdint>

#include "base/int32_range.h"
#include "geometry/perspective.h"
#include "geometry/vec3.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"
#include "scenes/sphere_map.h"
#include "textures/texture_server.h"

// Zero-filled: a script that never sets the beat gets stepStart 0 and no
// beat period, so ring 0 turns fast from the start and keeps it.
Scene* CreateTorusRing() { return new TorusRing(); }

namespace {

const double kTwoPi = 6.283185307179586;

// The beat is whole milliseconds.
template <int32_t TorusRing::*Field>
void StoreTruncated(Scene& scene, SceneLine, float value)
{
    FieldOf<Field>(scene) = TruncateToInt32(value);
}

template <int kRing>
void StoreRingRate(Scene& scene, SceneLine, float value)
{
    static_cast<TorusRing&>(scene).ringRate[kRing] = value;
}

}  // namespace

// The texture and the beat are setups; the turn rates, which Render sets
// afresh every frame, are commands.
constexpr SceneTypeInfo kTorusRingType = {
    "TorusRing",
    {TextureRow("texture", kSetupOnly, StoreTextureName<&TorusRing::textureName>),
     NumberRow("speedstart", kSetupOnly, StoreTruncated<&TorusRing::stepStart>),
     NumberRow("speeddiff", kSetupOnly, StoreTruncated<&TorusRing::stepPeriod>),
     NumberRow("speed1", kCommandOnly, StoreRingRate<0>), NumberRow("speed2", kCommandOnly, StoreRingRate<1>),
     NumberRow("speed3", kCommandOnly, StoreRingRate<2>)},
    {},
    {},
    {}};

const SceneTypeInfo& TorusRing::Type() const { return kTorusRingType; }

int32_t TorusRing::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    ringRadius = 70;
    tubeRadius = 10;
    tubeDepth = 10;
    // A value of -1 means no ring is active until the time first passes stepStart.
    activeRing = -1;
    for (int j = 0; j < kRings; ++j)
        ringAngle[j] = 0;
    return 0;
}

void TorusRing::TorusVertex(double theta, double phi) const
{
    // The point lies c = ringRadius + r cos phi from the axis, at height d sin phi. along and
    // around are its derivatives in theta and phi, and their cross product is the normal, which
    // GL_NORMALIZE scales to unit length.
    double r = tubeRadius, d = tubeDepth;
    double c = ringRadius + r * std::cos(phi);
    double ct = std::cos(theta), st = std::sin(theta);
    double cp = std::cos(phi), sp = std::sin(phi);
    Vec3 along(static_cast<float>(-c * st), static_cast<float>(c * ct), 0.0f);
    Vec3 around(static_cast<float>(-r * sp * ct), static_cast<float>(-r * sp * st), static_cast<float>(d * cp));
    Vec3 n = along.Cross(around);
    glNormal3f(n.x, n.y, n.z);
    glVertex3f(static_cast<float>(c * ct), static_cast<float>(c * st), static_cast<float>(d * sp));
}

void TorusRing::DrawTorus(GLenum mode, int majorSteps, int minorSteps) const
{
    if (majorSteps < 2 || minorSteps < 2) return;
    // Dividing by steps minus one makes the last index land on 2 pi, the same place as 0, which
    // closes the ring. With 5 major steps, dTheta is pi/2 and i = 4 gives 2 pi.
    double dTheta = kTwoPi / (majorSteps - 1);
    double dPhi = kTwoPi / (minorSteps - 1);
    glBegin(mode);
    for (int i = 0; i < majorSteps; ++i) {
        double theta = i * dTheta;
        double next = i < majorSteps - 1 ? theta + dTheta : 0.0;
        for (int j = 0; j < minorSteps; ++j) {
            double phi = j * dPhi;
            TorusVertex(theta, phi);
            TorusVertex(next, phi);
        }
    }
    glEnd();
}

void TorusRing::StepBeat(int32_t time)
{
    // Nothing changes until the time passes stepStart; the first frame after that activates ring
    // 0.
    if (time <= stepStart) return;
    if (activeRing == -1) activeRing = 0;
    if (stepPeriod <= 0) return;
    // All beats of a long frame at once; the same ring and beat time as
    // stepping them one by one.
    int64_t beats = (static_cast<int64_t>(time) - stepStart) / stepPeriod;
    // With stepStart 1000, period 500 and time 2600, beats is 3: the active ring moves 3 places
    // modulo kRings and stepStart becomes 2500. The 64-bit count keeps the subtraction from
    // overflowing.
    if (beats <= 0) return;
    activeRing = static_cast<int32_t>((activeRing + beats) % kRings);
    stepStart = static_cast<int32_t>(stepStart + beats * stepPeriod);
}

void TorusRing::Turn(int32_t dt)
{
    for (int j = 0; j < kRings; ++j) {
        // Rates are in degrees per millisecond. The active ring j turns at 0.06 (j + 1) plus 0.01,
        // and the others at 0.03. With ring 1 active, 20 ms adds 2.6 degrees.
        ringRate[j] = j == activeRing ? 0.06f * (j + 1) : 0.02f;
        ringAngle[j] = static_cast<float>(ringAngle[j] + (ringRate[j] + 0.01) * dt);
    }
}

void TorusRing::SkipFrame(int32_t time)
{
    // SkipFrame advances the beat and the angles exactly as Render does, so the rings are in place
    // when drawing resumes.
    StepBeat(time);
    Turn(frameDelta);
}

// With tubeRadius 10 this gives 90, 70 and 50 for rings 0, 1 and 2, so neighbouring tubes just
// touch.
float TorusRing::RingRadius(int ring) const { return 70 + 2 * tubeRadius - 2 * tubeRadius * ring; }

int32_t TorusRing::Render(int32_t time)
{
    SetPerspectiveFar(45);
    glLoadIdentity();
    gluLookAt(60, 60, 200, 0, 0, 0, 0, 1, 0);
    const GLfloat light[4] = {90, 150, 150, 0};
    // The light is set after gluLookAt, so its direction is fixed in the world rather than to the
    // viewer.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    GLStateCache::Enable(GL_LIGHT0);
    glShadeModel(GL_FLAT);
    glDepthFunc(GL_LESS);
    GLStateCache::Disable(GL_BLEND);

    // StepBeat runs before Turn, so a ring made active by this frame's beat already turns at its
    // fast rate.
    StepBeat(time);
    Turn(frameDelta);
    if (textures) textures->Bind(textureName);

    // Shadow: unlit, untested copies far behind, so only the background
    // behind the rings darkens.
    glColor4f(0.2f, 0.2f, 0.2f, 1);
    GLStateCache::Disable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_NORMALIZE);
    // With the depth test off, GL also writes no depth, so the shadows never hide the rings drawn
    // after them.
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Disable(GL_BLEND);
    for (int j = 0; j < kRings; ++j) {
        ringRadius = RingRadius(j);
        glPushMatrix();
        glTranslatef(0, 0, -100);
        glRotatef(ringAngle[j], 1, 0, 1);
        DrawTorus(GL_QUAD_STRIP, kMajorSteps, kMinorSteps);
        glPopMatrix();
    }
    glDepthMask(GL_TRUE);

    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_NORMALIZE);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_LIGHTING);
    EnableSphereMap();
    glColor4f(1, 1, 1, 1);
    for (int j = 0; j < kRings; ++j) {
        ringRadius = RingRadius(j);
        glPushMatrix();
        glRotatef(ringAngle[j], 1, 0, 1);
        DrawTorus(GL_QUAD_STRIP, kMajorSteps, kMinorSteps);
        glPopMatrix();
    }

    // Wireframe just outside the outer half of each tube; depth testing
    // hides the inner half.
    glLineWidth(2);
    GLStateCache::Enable(GL_BLEND);
    GLStateCache::Disable(GL_TEXTURE_2D);
    DisableSphereMap();
    glBlendFunc(GL_SRC_COLOR, GL_ONE);
    glShadeModel(GL_SMOOTH);
    for (int j = 0; j < kRings; ++j) {
        ringRadius = RingRadius(j) + 0.5f;
        glPushMatrix();
        glRotatef(ringAngle[j], 1, 0, 1);
        DrawTorus(GL_LINES, kMajorSteps, kMinorSteps);
        glPopMatrix();
    }

    GLStateCache::Disable(GL_NORMALIZE);
    GLStateCache::Disable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    return 1;
}
