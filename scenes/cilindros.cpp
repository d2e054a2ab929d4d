#include "scenes/cilindros.h"

#include <cmath>

#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

Scene* CreateCilindros() { return new Cilindros(); }

Cilindros::~Cilindros() { Release(); }

namespace {

// Slightly less than pi: a pulse lasts a little more than 2 x oscTime.
const double kHalfTurn = 3.1411595;

}  // namespace

constexpr SceneTypeInfo kCilindrosType = {
    "Cilindros",
    {TextureRow("texture", kSetupAndCommand, StoreTextureName<&Cilindros::textureName>),
     NumberRow("cilRadio", kSetupAndCommand, StoreNumber<&Cilindros::cilRadio>),
     NumberRow("cilheight", kSetupAndCommand, StoreNumber<&Cilindros::cilheight>),
     NumberRow("oscTime", kSetupAndCommand, StoreNumber<&Cilindros::oscTime>),
     NumberRow("cildelay", kSetupAndCommand, StoreNumber<&Cilindros::cildelay>),
     NumberRow("alpha", kSetupAndCommand, StoreNumber<&Cilindros::alpha>),
     NumberRow("camPosX", kSetupAndCommand, StoreNumber<&Cilindros::camPosX>),
     NumberRow("camPosY", kSetupAndCommand, StoreNumber<&Cilindros::camPosY>),
     NumberRow("camPosZ", kSetupAndCommand, StoreNumber<&Cilindros::camPosZ>),
     NumberRow("conesPosX", kSetupAndCommand, StoreNumber<&Cilindros::conesPosX>)},
    {},
    {},
    {}};

const SceneTypeInfo& Cilindros::Type() const { return kCilindrosType; }

int32_t Cilindros::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    if (quadric) gluDeleteQuadric(quadric);  // a second Init starts afresh
    quadric = gluNewQuadric();
    if (quadric) gluQuadricTexture(quadric, GL_TRUE);
    for (int m = 0; m < kCones; ++m)
        coneLength[m] = 0;
    startTime = 0;
    conesPosX = 0;
    camPosX = 0;
    camPosY = 0;
    camPosZ = -20;
    alpha = 1;
    oscTime = 2000;
    cildelay = 250;
    cilheight = 15;
    cilRadio = 0.5f;
    return 0;
}

float Cilindros::Pulse(double d) const
{
    if (!(d > 0)) return 0;
    // An oscTime of 0 (or one so small the phase overflows) gives the pulse
    // no defined value: such cones are not drawn, and nothing divides by 0
    // or takes the sine of infinity.
    if (oscTime == 0) return 0;
    double phase = d * kHalfTurn / oscTime;
    if (!std::isfinite(phase)) return 0;
    double half = cilheight / 2.0;
    double a = half + half * std::sin(phase);
    return std::isfinite(a) ? static_cast<float>(a) : 0.0f;
}

int32_t Cilindros::Render(int32_t time)
{
    if (startTime == 0) startTime = time;
    double e = static_cast<double>(static_cast<int64_t>(time) - startTime);
    if (alpha == 0) return 1;

    // Close planes for a small ball; a viewport without height keeps the
    // last projection, as the shared perspective helpers do.
    GLfloat viewport[4] = {0, 0, 0, 0};
    glGetFloatv(GL_VIEWPORT, viewport);
    if (viewport[3] > 0) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, viewport[2] / viewport[3], 0.01, 50.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, alpha);
    if (textures) textures->Bind(textureName);

    gluLookAt(camPosX, camPosY, camPosZ, camPosX, camPosY, camPosZ + 1.0, 0, 1, 0);
    glTranslatef(conesPosX, 0, 0);
    float r = static_cast<float>(e * 0.05);
    glRotatef(r, 0, 0, 1);
    glRotatef(r, 0, 1, 0);
    glRotatef(r, 1, 0, 0);

    // Directions go to the cones in drawing order: straight ahead first,
    // then spinY 30..180 for each step of spinZ.
    int spinZ = 0, spinY = 0;
    for (int m = 0; m < kCones; ++m) {
        float a = Pulse(e - m * static_cast<double>(cildelay));
        coneLength[m] = a;
        if (!(a > 0)) continue;
        coneLength[m] = std::fmod(a, cilheight);
        glPushMatrix();
        glRotatef(static_cast<float>(spinZ), 0, 0, 1);
        glRotatef(static_cast<float>(spinY), 0, 1, 0);
        if (quadric) gluCylinder(quadric, 0, cilRadio, coneLength[m], 8, 2);
        if (spinY < 180) {
            spinY += 30;
        } else {
            spinZ += 30;
            spinY = 30;
        }
        glPopMatrix();
    }
    return 1;
}

void Cilindros::SkipFrame(int32_t time)
{
    if (startTime == 0) startTime = time;
}

void Cilindros::Release()
{
    if (quadric) gluDeleteQuadric(quadric);
    quadric = nullptr;
}
