#include "scenes/cube_scene.h"

#include "geometry/draw_model.h"
#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"

Scene* CreateCubeScene() { return new CubeScene(); }

namespace {

// Both tables are z up. Repeated rows hold the point still for one key.
const float kCameraKeyTable[CubeScene::kCameraKeys][3] = {
    {-171.8615f, -14.571f, 58.4067f},  {-172.9622f, 12.0742f, 74.3593f},  {-173.2051f, 28.2488f, 83.9308f},
    {-174.1849f, 35.1604f, 85.5261f},  {-171.1178f, 29.1863f, 83.9308f},  {-151.4045f, -1.0763f, 83.9308f},
    {-140.0863f, -31.0792f, 83.9308f}, {-179.6953f, -34.9627f, 85.8981f}, {-179.6953f, -34.9627f, 85.8981f},
    {-205.1588f, -28.0652f, 83.9308f}, {-205.1588f, -28.0652f, 83.9308f}, {-138.534f, -12.1006f, 68.193f},
    {-60.9625f, -2.0828f, 52.4552f},   {-43.2526f, -25.6361f, 50.4879f},  {-38.4603f, -46.6438f, 52.4552f},
    {-14.5977f, -28.4641f, 54.7231f},  {2.3954f, -0.2966f, 52.4552f},     {-11.8443f, 22.0809f, 31.094f},
    {-30.0586f, 35.0451f, 16.169f},    {-27.1196f, 25.7093f, 39.6446f},   {-20.9997f, 6.0868f, 67.656f},
    {-25.4876f, -21.9945f, 72.402f},   {-28.0057f, -40.8649f, 67.656f},   {-11.0863f, -20.9774f, 55.6563f},
    {-3.1869f, 3.8642f, 43.1937f},     {-35.4015f, 3.0481f, 38.1551f},    {-82.3531f, -3.4541f, 39.4904f},
    {-129.6554f, -4.4008f, 52.5233f},  {-175.4306f, -0.213f, 66.019f},    {-175.4306f, -0.213f, 66.019f},
    {-230.1709f, 0.0f, 66.335f},
};

const float kTargetKeyTable[CubeScene::kTargetKeys][3] = {
    {-172.7112f, -38.0726f, 52.9297f}, {-172.584f, -25.763f, 51.5343f}, {-111.2228f, -11.4924f, 51.5343f},
    {-158.6098f, 27.2014f, 51.5343f},  {-110.9849f, 0.218f, 51.5343f},  {0.6256f, -1.2386f, 46.1558f},
    {-9.2917f, 27.6797f, 46.1558f},    {-36.6277f, 32.584f, 19.4088f},  {-0.0254f, -38.4771f, 68.1132f},
    {3.1683f, -1.1574f, 58.2931f},     {-93.5192f, 1.7822f, 58.2931f},  {-192.33f, -1.6207f, 73.9442f},
    {-288.6641f, -2.3823f, 66.8935f},  {-355.6123f, 0.0f, 66.8935f},    {-355.6123f, 0.0f, 66.8935f},
};

void Build(SplinePath& path, const float (*keys)[3], int32_t count)
{
    path.Allocate(count);
    for (int32_t i = 0; i < count; ++i)
        path.AddKey(keys[i][0], keys[i][1], keys[i][2], -1);
    path.Finish();
}

// Both paths run on one fraction of the scene time.
float PathFraction(int32_t time) { return static_cast<float>(time * 0.00003); }

}  // namespace

int32_t CubeScene::Init(int32_t first, FileSystem* files)
{
    if (first != 0) return 0;
    LoadAndReset(files, "modelCubos.bin");
    Build(cameraPath, kCameraKeyTable, kCameraKeys);
    Build(targetPath, kTargetKeyTable, kTargetKeys);
    return 0;
}

Vec3 CubeScene::EyeAt(int32_t time) const { return ZUpToGL(cameraPath.Evaluate(PathFraction(time))); }
Vec3 CubeScene::TargetAt(int32_t time) const { return ZUpToGL(targetPath.Evaluate(PathFraction(time))); }

int32_t CubeScene::Render(int32_t time)
{
    SetPerspectiveFar(fov);
    glLoadIdentity();
    Vec3 eye = EyeAt(time);
    Vec3 target = TargetAt(time);

    // Set under the identity, so the light sits in eye space. w = 0: a
    // direction, which keeps the model's brightness free of the attenuation
    // an earlier scene may have left on light 0.
    const GLfloat position[4] = {eye.x, eye.y, eye.z, 0};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    GLStateCache::Enable(GL_LIGHT0);

    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glColor4f(1, 1, 1, linesAlpha);
    GLStateCache::Enable(GL_LIGHTING);
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    DrawModel(model, textures, GL_TRIANGLES, 1, 1, 1, false);

    GLStateCache::Disable(GL_LIGHTING);
    glLineWidth(2);
    if (linesAlpha > 0) {
        GLStateCache::Enable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        GLStateCache::Disable(GL_TEXTURE_2D);
        DrawModel(model, textures, GL_LINE_STRIP, 1, 1, 1, true);
    }
    return 1;
}
