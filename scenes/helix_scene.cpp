#include "scenes/helix_scene.h"

#include <cmath>

#include "geometry/draw_model.h"
#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "textures/texture_server.h"

Scene* CreateHelixScene() { return new HelixScene(); }

namespace {

const char kModelFile[] = "modelPeonza.bin";
const char kFlareTexture[] = "flare_sun";

// The camera's keys, z up, as tools/helix-path printed them: down the axis
// (keys 0-9), around the model (10-140), up the axis again (140-160).
const float kCameraKeyTable[HelixScene::kCameraKeys][3] = {
    {0.2591f, 1.7087f, 188.0f},  // 0
    {0.2593f, 1.7155f, 162.1708f},    {0.2595f, 1.7231f, 134.8573f},    {0.2597f, 1.7304f, 108.2859f},
    {0.2598f, 1.7357f, 84.6833f},     {0.2599f, 1.7378f, 66.276f},      {0.2402f, 1.6696f, 50.8448f},
    {0.1812f, 1.4665f, 36.4838f},     {0.0834f, 1.1312f, 25.8896f},     {-0.053f, 0.6662f, 21.759f},
    {-0.5096f, -0.8449f, 21.8822f},  // 10
    {-1.3019f, -6.8765f, 21.0055f},   {2.4979f, -12.9444f, 18.5531f},   {10.4411f, -15.9012f, 14.791f},
    {19.859f, -13.4766f, 9.9855f},    {27.9296f, -5.9239f, 4.4029f},    {32.7523f, 5.3669f, -1.6906f},
    {32.7663f, 18.2661f, -8.0287f},   {28.0579f, 30.0654f, -14.3454f},  {20.2875f, 38.6135f, -20.3742f},
    {11.9117f, 42.9769f, -25.8491f},  // 20
    {4.2146f, 44.4764f, -31.7161f},   {-3.0122f, 44.6379f, -38.6259f},  {-9.6209f, 43.7453f, -45.8696f},
    {-15.5466f, 42.0501f, -52.738f},  {-20.7821f, 39.7621f, -58.5219f}, {-25.3569f, 37.0469f, -62.5123f},
    {-29.3219f, 34.0285f, -64.0f},    {-32.7365f, 30.7935f, -62.0712f}, {-35.6607f, 27.3969f, -56.681f},
    {-38.149f, 23.8675f, -48.4237f},  // 30
    {-40.2376f, 20.2092f, -37.8937f}, {-41.9506f, 16.4135f, -25.6852f}, {-43.3055f, 12.4659f, -12.3928f},
    {-44.3039f, 8.3439f, 1.3895f},    {-44.9288f, 4.0215f, 15.0671f},   {-45.1428f, -0.5265f, 28.0457f},
    {-44.886f, -5.3182f, 39.7311f},   {-44.9004f, -10.5527f, 49.5289f}, {-44.9775f, -16.5029f, 56.8447f},
    {-43.6644f, -22.8269f, 61.0843f},  // 40
    {-40.5741f, -29.0072f, 63.5281f}, {-36.2224f, -34.9032f, 65.8027f}, {-30.6911f, -40.2594f, 67.8328f},
    {-24.1048f, -44.8509f, 69.5429f}, {-16.6187f, -48.4927f, 70.8577f}, {-8.4045f, -51.0425f, 71.7019f},
    {0.3642f, -52.3987f, 72.0f},      {9.6207f, -53.0344f, 71.412f},    {19.5599f, -53.0062f, 69.7206f},
    {29.9674f, -51.3453f, 67.0345f},  // 50
    {40.2885f, -47.5384f, 63.4627f},  {48.8926f, -40.6752f, 59.1141f},  {52.9293f, -30.4281f, 54.0973f},
    {53.7851f, -19.76f, 48.5214f},    {53.8063f, -10.1096f, 42.4952f},  {53.3853f, -1.2539f, 36.1275f},
    {53.15f, 7.1557f, 29.5271f},      {51.9446f, 15.2412f, 22.8029f},   {49.6555f, 22.7988f, 16.0638f},
    {46.2504f, 29.521f, 9.4186f},  // 60
    {41.8979f, 35.1903f, 1.3494f},    {36.9223f, 39.8217f, -9.21f},     {31.5705f, 43.4522f, -21.4729f},
    {26.0406f, 46.1676f, -34.6529f},  {20.4791f, 48.0841f, -47.9632f},  {14.9822f, 49.3338f, -60.6173f},
    {9.5985f, 50.0519f, -71.8286f},   {4.3334f, 50.3672f, -80.8105f},   {-0.8468f, 50.3929f, -86.7765f},
    {-5.9918f, 50.0633f, -88.94f},  // 70
    {-11.1052f, 49.2389f, -88.1516f}, {-16.1731f, 47.8988f, -85.9291f}, {-21.1716f, 46.0131f, -82.4863f},
    {-26.0642f, 43.5454f, -78.037f},  {-30.7979f, 40.4555f, -72.7952f}, {-35.301f, 36.7032f, -66.9745f},
    {-39.4794f, 32.2534f, -60.7889f}, {-43.2152f, 27.0822f, -54.4522f}, {-45.1428f, 20.6259f, -48.1783f},
    {-45.3363f, 13.5593f, -42.181f},  // 80
    {-44.7747f, 6.4512f, -35.686f},   {-43.1117f, -0.6701f, -27.9196f}, {-40.7985f, -7.5982f, -19.0969f},
    {-37.7701f, -14.281f, -9.4326f},  {-33.6491f, -20.4666f, 0.8583f},  {-28.4914f, -25.9031f, 11.561f},
    {-22.4239f, -30.3518f, 22.4604f}, {-15.6395f, -33.6071f, 33.3417f}, {-8.3868f, -35.5149f, 43.99f},
    {-0.9541f, -35.9874f, 54.1904f},  // 90
    {6.3453f, -34.9772f, 63.728f},    {13.1775f, -32.5357f, 72.3879f},  {19.2456f, -28.8429f, 79.9552f},
    {24.3221f, -24.1451f, 86.2149f},  {28.2625f, -18.7285f, 90.9523f},  {31.0099f, -12.8918f, 93.9522f},
    {32.5893f, -6.9199f, 95.0f},      {33.0963f, -1.0627f, 94.9256f},   {32.6792f, 4.4794f, 94.7287f},
    {31.521f, 9.5632f, 94.4485f},  // 100
    {29.8184f, 14.4552f, 90.4338f},   {27.5061f, 19.4257f, 80.0706f},   {24.4168f, 24.3236f, 64.9537f},
    {20.4451f, 28.9297f, 46.678f},    {15.5742f, 32.9772f, 26.8383f},   {9.8941f, 36.1866f, 7.0294f},
    {3.6051f, 38.3057f, -11.1537f},   {-2.9958f, 39.1513f, -26.1162f},  {-9.5436f, 38.6412f, -36.2632f},
    {-15.6456f, 36.8133f, -40.0f},  // 110
    {-21.0374f, 34.0078f, -39.5055f}, {-25.6455f, 30.6397f, -38.1398f}, {-29.4191f, 26.9582f, -36.0797f},
    {-32.3696f, 23.2086f, -33.502f},  {-34.5596f, 19.6167f, -30.5832f}, {-36.0877f, 16.3787f, -27.5003f},
    {-37.0703f, 13.6575f, -24.4299f}, {-37.6239f, 11.5832f, -21.5488f}, {-37.8478f, 10.257f, -19.0337f},
    {-37.808f, 9.7567f, -17.0614f},  // 120
    {-37.5365f, 9.6632f, -15.5059f},  {-37.0613f, 9.5199f, -14.1098f},  {-36.4088f, 9.3338f, -12.8525f},
    {-35.605f, 9.1115f, -11.7135f},   {-34.6763f, 8.8595f, -10.6723f},  {-33.6489f, 8.5845f, -9.7083f},
    {-32.549f, 8.293f, -8.8011f},     {-31.4028f, 7.9915f, -7.9301f},   {-30.2368f, 7.6864f, -7.0747f},
    {-29.0771f, 7.3841f, -6.2145f},  // 130
    {-27.8305f, 7.0609f, -5.3289f},   {-26.4074f, 6.6938f, -4.3973f},   {-24.8387f, 6.2907f, -3.3993f},
    {-23.1557f, 5.8593f, -2.3144f},   {-21.3895f, 5.4076f, -1.1219f},   {-19.5712f, 4.9434f, 0.1985f},
    {-17.732f, 4.4745f, 1.6676f},     {-15.9031f, 4.0088f, 3.3057f},    {-14.1155f, 3.5542f, 5.1334f},
    {-12.4005f, 3.1185f, 7.1713f},  // 140
    {-10.7123f, 2.7561f, 9.8746f},    {-8.8958f, 2.3941f, 13.5944f},    {-7.0225f, 2.0387f, 18.195f},
    {-5.164f, 1.6963f, 23.5407f},     {-3.3918f, 1.3733f, 29.4957f},    {-1.7777f, 1.0761f, 35.9243f},
    {-0.393f, 0.811f, 42.6908f},      {0.6905f, 0.5843f, 49.6593f},     {1.4013f, 0.4025f, 56.6943f},
    {1.6679f, 0.2718f, 63.6599f},  // 150
    {1.6865f, 0.1765f, 70.9123f},     {1.7017f, 0.0948f, 78.8211f},     {1.714f, 0.0243f, 87.2703f},
    {1.7241f, -0.0373f, 96.1441f},    {1.7325f, -0.0925f, 105.3268f},   {1.7399f, -0.1437f, 114.7025f},
    {1.7469f, -0.1933f, 124.1555f},   {1.7541f, -0.2437f, 133.5698f},   {1.7621f, -0.2973f, 142.8297f},
    {1.7716f, -0.3565f, 151.8194f},  // 160
};

const double kFlareStep = 0.10471975511965977;  // 6 degrees
const float kFlareRadius = 20;
const float kFlareHalfSize = 5;
const double kFadePerMs = 0.004;  // a quarter of a second from 0 to 1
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
    cameraPath.Allocate(kCameraKeys);
    for (int32_t i = 0; i < kCameraKeys; ++i)
        cameraPath.AddKey(kCameraKeyTable[i][0], kCameraKeyTable[i][1], kCameraKeyTable[i][2], -1);
    cameraPath.Finish();
    for (float& k : flareIntensity)
        k = 0;
    return 0;
}

void HelixScene::SkipFrame(int32_t) { fadesUnknown = true; }

Vec3 HelixScene::EyeAt(int32_t time) const { return ZUpToGL(cameraPath.Evaluate(static_cast<float>(time * 0.00003))); }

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

    gluLookAt(eye.x, eye.y, eye.z, 0.2597, -30, 0, 0, 1, 0.001);
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glColor4f(1, 1, 1, 1);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    GLStateCache::Enable(GL_NORMALIZE);
    // The model's textures become sphere maps: generated coordinates
    // replace the ones DrawModel sends.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    GLStateCache::Enable(GL_TEXTURE_GEN_S);
    GLStateCache::Enable(GL_TEXTURE_GEN_T);
    glLineWidth(2);
    DrawModel(model, textures, GL_TRIANGLES, 1, 1, 1, false);
    GLStateCache::Disable(GL_TEXTURE_GEN_S);
    GLStateCache::Disable(GL_TEXTURE_GEN_T);

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Vec3 right(static_cast<float>(modelview[0]), static_cast<float>(modelview[4]), static_cast<float>(modelview[8]));
    Vec3 up(static_cast<float>(modelview[1]), static_cast<float>(modelview[5]), static_cast<float>(modelview[9]));
    right.Scale(kFlareHalfSize);
    up.Scale(kFlareHalfSize);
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
        glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glColor4f(k, k, k, 1);
        if (textures) textures->Bind(kFlareTexture);
        DrawBillboard(flares[i], c0, c1, c2, c3);
    }
    GLStateCache::Disable(GL_LIGHT0);
    GLStateCache::Disable(GL_LIGHT1);
    return 1;
}
