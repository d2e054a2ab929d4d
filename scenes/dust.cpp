#include "scenes/dust.h"

#include "base/demo_rand.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/ortho2d.h"
#include "textures/texture_server.h"

Scene* CreateDust() { return new Dust(); }

// Only the wall can be commanded; "numFlares", "speedmult" and "crosstime"
// are ignored like any other unknown name.
constexpr SceneTypeInfo kDustType = {
    "Dust",
    {TextureRow("flareTexture", kSetupAndCommand, StoreTextureName<&Dust::textureName>),
     NumberRow("wallx", kSetupAndCommand, StoreNumber<&Dust::wallx>)},
    {},
    {},
    {}};

const SceneTypeInfo& Dust::Type() const { return kDustType; }

namespace {

// The generator is never seeded: the same script throws the same flares
// every run, on every system.
// The three calls are made in x, y, vx order.
void Throw(Flare& f, int xRange, float xStart)
{
    f.x = static_cast<float>(DemoRand() % xRange + f.halfWidth + xStart);
    f.y = static_cast<float>(DemoRand() % 250 + 220);
    f.vx = static_cast<float>(-0.5 - (DemoRand() % 100) * 0.01);
    f.vy = 0;
    f.bounced = false;
    f.life = 1;
}

void FirstThrow(Flare& f)
{
    f.halfWidth = 8;
    f.halfHeight = 8;
    Throw(f, 1600, 1600);
    f.gravity = 0.002f;
}

void ThrowAgain(Flare& f) { Throw(f, 800, 800); }

}  // namespace

int32_t Dust::Init(int32_t first, FileSystem*)
{
    if (first != 0) return 0;
    for (int i = 0; i < kFlares; ++i)
        FirstThrow(flares[i]);
    wallx = 300;
    flareCount = kFlares;
    return 0;
}

void Dust::Move(int32_t dt)
{
    for (int i = 0; i < flareCount && i < kFlares; ++i) {
        Flare& f = flares[i];
        f.x += f.vx * dt;
        if (!f.bounced) {
            f.y += f.vy * dt;
        } else {
            f.vy -= dt * f.gravity;
            f.y += f.vy * dt;
            f.life = static_cast<float>(f.life - dt * 0.001);
            if (f.life <= 0) ThrowAgain(f);
        }
        if (f.x < wallx && !f.bounced) {
            f.vx = f.vx * -0.5f;
            f.bounced = true;
            if (f.y > 345) f.vy = 0.5f;
        }
    }
}

// The flares move as they would have; what they look like after the skipped
// frames depends on those frames' deltas, so it matches a run at the same
// frame rate.
void Dust::SkipFrame(int32_t) { Move(frameDelta); }

int32_t Dust::Render(int32_t)
{
    glClear(GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Disable(GL_LIGHTING);
    GLStateCache::Disable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    if (textures) textures->Bind(textureName);
    PushOrthoBottomLeft(800, 600);

    Move(frameDelta);
    for (int i = 0; i < flareCount && i < kFlares; ++i) {
        const Flare& f = flares[i];
        glColor4f(1, 1, 1, f.life);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(f.x - f.halfWidth, f.y - f.halfHeight, 0);
        glTexCoord2f(0, 1);
        glVertex3f(f.x - f.halfWidth, f.y + f.halfHeight, 0);
        glTexCoord2f(1, 1);
        glVertex3f(f.x + f.halfWidth, f.y + f.halfHeight, 0);
        glTexCoord2f(1, 0);
        glVertex3f(f.x + f.halfWidth, f.y - f.halfHeight, 0);
        glEnd();
    }
    PopOrtho();
    return 1;
}

void Dust::Release() { ReleaseNothing(); }
