/*
 * Draws a sphere-mapped model under two coloured lights from a camera on a spline path, then sixty
 * flare billboards on two turning rings. Init loads the model and builds the path on its first
 * call only. Render sets the lights, camera and model, then reads back the finished matrices to
 * turn the billboards toward the viewer and to test whether each flare is hidden. Each flare's
 * intensity carries over from frame to frame in flareIntensity and changes only through Fade.
 * SkipFrame just sets fadesUnknown, and the next Render spends it on one whole fade step.
 */
#include "scenes/helix_scene.h"

#include <cmath>

#include "geometry/draw_model.h"
#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/helix_scene_keys.h"
#include "scenes/sphere_map.h"
#include "textures/texture_server.h"

Scene* CreateHelixScene() { return new HelixScene(); }

// Build reads kCameraKeys entries from the table, so the table must hold exactly that many keys.
static_assert(int{HelixScene::kCameraKeys} == kHelixSceneCameraKeys, "the key table fills the camera path");

namespace {

const char kModelFile[] = "modelPeonza.bin";
const char kFlareTexture[] = "flare_sun";

// Sixty flares 6 degrees apart make one full turn; split by parity, each ring holds 30 flares 12
// degrees apart, and the two rings are offset by 6.
const double kFlareStep = 0.10471975511965977;  // 6 degrees
const float kFlareRadius = 20;
const float kFlareHalfSize = 5;
const double kFadePerMs = 0.004;  // a quarter of a second from 0 to 1
// 250 ms at kFadePerMs is exactly 1, so one step of this size takes any intensity straight to 0 or
// 1.
const int32_t kWholeFadeMs = 250;

void DrawBillboard(const Vec3& centre, const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& c3)
{
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    glBegin(GL_QUADS);
    glTexCoord2f(1, 0);
    glVertex3f(c0.x, c0.y, c0.z);
    glTexCoord2f(0, 0);
    glVertex3f(c1.x, c1.y, c1.z);
    glTexCoord2f(0, 1);
    glVertex3f(c2.x, c2.y, c2.z);
    glTexCoord2f(1, 1);
    glVertex3f(c3.x, c3.y, c3.z);
    glEnd();
    glPopMatrix();
}

void SetLight(GLenum light, const GLfloat position[4], const GLfloat diffuse[4])
{
    const GLfloat black[4] = {0, 0, 0, 0};
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_AMBIENT, black);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightf(light, GL_CONSTANT_ATTENUATION, 0.3f);
}

// One frame of fading for a flare at k; returns whether it is drawn.
bool Fade(float& k, bool seen, int32_t frameDelta)
{
    // An unseen flare already at 0 is left alone. Otherwise a seen flare rises and an unseen one
    // falls. Example: k 0.5, seen, over 16 ms becomes 0.564 and is drawn; k 0.03, unseen, becomes
    // -0.034, is clamped to 0 and is not drawn.
    if (k > 0 || seen) {
        if (!seen) k = static_cast<float>(k - frameDelta * kFadePerMs);
        else if (k < 1) k = static_cast<float>(k + frameDelta * kFadePerMs);
    }
    if (k > 1) {
        k = 1;
        return true;
    }
    if (k < 0) {
        k = 0;
        return false;
    }
    return k > 0;
}

}  // namespace

constexpr SceneTypeInfo kHelixSceneType = ModelSceneType("HelixScene", kModelFile, kFlareTexture);

const SceneTypeInfo& HelixScene::Type() const { return kHelixSceneType; }

int32_t HelixScene::Init(int32_t first, FileSystem* files)
{
    if (first != 0) return 0;
    LoadAndReset(files, kModelFile);
    cameraPath.Build(kHelixSceneCameraKeyTable, kCameraKeys);
    for (float& k : flareIntensity)
        k = 0;
    return 0;
}

void HelixScene::SkipFrame(int32_t) { fadesUnknown = true; }

// At 10000 ms the camera is 0.3 of the way along the path; the key's z-up point is then converted
// to GL's y-up frame.
Vec3 HelixScene::EyeAt(int32_t time) const { return ZUpToGL(cameraPath.Evaluate(PathFraction(time))); }

// Even flares on the lower ring, odd ones on the upper, turning one radian
// a second.
Vec3 HelixScene::FlareAt(int32_t i, float seconds)
{
    float angle = static_cast<float>(i * kFlareStep + seconds);
    return Vec3(kFlareRadius * std::sin(angle), i % 2 == 0 ? -kFlareRadius : kFlareRadius,
                kFlareRadius * std::cos(angle));
}

int32_t HelixScene::Render(int32_t time)
{
    SetPerspectiveFar(fov);
    glLoadIdentity();
    Vec3 eye = EyeAt(time);

    // Under the identity: both lights are fixed to the viewer.
    const GLfloat position0[4] = {8.5f, -82.51f, 35.05f, 0};
    const GLfloat diffuse0[4] = {0.717f, 0.313f, 0.235f, 0};
    const GLfloat position1[4] = {-7.6f, 80.3f, -6.7f, 0};
    const GLfloat diffuse1[4] = {0.38f, 0.525f, 0.819f, 0};
    SetLight(GL_LIGHT0, position0, diffuse0);
    SetLight(GL_LIGHT1, position1, diffuse1);
    GLStateCache::Enable(GL_LIGHT0);
    GLStateCache::Enable(GL_LIGHT1);

    // The up vector leans 0.001 along z. When the eye is straight above or below the target on the
    // y axis, an up of exactly (0, 1, 0) would be parallel to the line of sight and leave the view
    // undefined.
    gluLookAt(eye.x, eye.y, eye.z, 0.2597, -30, 0, 0, 1, 0.001);
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glColor4f(1, 1, 1, 1);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_NORMALIZE);
    // The model's textures become sphere maps.
    EnableSphereMap();
    glLineWidth(2);
    DrawModel(model, textures, GL_TRIANGLES, 1, 1, 1, false);
    DisableSphereMap();

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // In column-major storage, rows 0 and 1 of the modelview's rotation are the camera's right and
    // up axes in world space, so quads built on them face the viewer.
    Vec3 right(static_cast<float>(modelview[0]), static_cast<float>(modelview[4]), static_cast<float>(modelview[8]));
    Vec3 up(static_cast<float>(modelview[1]), static_cast<float>(modelview[5]), static_cast<float>(modelview[9]));
    right.Scale(kFlareHalfSize);
    up.Scale(kFlareHalfSize);
    // Each billboard is 10 units square, with corners at up minus right, up plus right, right
    // minus up, and minus both.
    const Vec3 c0 = up.Sub(right), c1 = right.Add(up), c2 = right.Sub(up), c3 = Vec3().Sub(right).Sub(up);

    const float seconds = static_cast<float>(time * 0.001);
    Vec3 flares[kFlares];
    for (int32_t i = 0; i < kFlares; ++i)
        flares[i] = FlareAt(i, seconds);
    occlusion.Begin(occlusionMethod, flares, kFlares, modelview, projection, viewport);
    glPointSize(2);
    // After skipped frames each flare goes straight to what this frame's
    // test says, the closest this frame can come to their fading.
    const int32_t fadeDelta = fadesUnknown ? kWholeFadeMs : frameDelta;
    fadesUnknown = false;

    for (int32_t i = 0; i < kFlares; ++i) {
        // Each visibility query runs with depth testing on and with blending, texturing and
        // lighting off. Depth testing is then switched off, so a drawn flare appears over the
        // model.
        glColor4f(0, 1, 0, 0);
        GLStateCache::Disable(GL_BLEND);
        GLStateCache::Disable(GL_TEXTURE_2D);
        GLStateCache::Disable(GL_LIGHTING);
        GLStateCache::Enable(GL_DEPTH_TEST);
        flareSeen[i] = occlusion.Visible(i);
        GLStateCache::Disable(GL_DEPTH_TEST);
        if (!Fade(flareIntensity[i], flareSeen[i], fadeDelta)) continue;

        const float k = flareIntensity[i];
        GLStateCache::Enable(GL_TEXTURE_2D);
        GLStateCache::Enable(GL_BLEND);
        // Additive blending: the texture tinted by k is added to what lies beneath, so a fading
        // flare dims toward no change at all.
        glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glColor4f(k, k, k, 1);
        if (textures) textures->Bind(kFlareTexture);
        DrawBillboard(flares[i], c0, c1, c2, c3);
    }
    GLStateCache::Disable(GL_LIGHT0);
    GLStateCache::Disable(GL_LIGHT1);
    return 1;
}
