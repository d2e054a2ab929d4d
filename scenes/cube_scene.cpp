/*
 * Builds a scene that loads one model and flies a camera along one spline path while it looks at a
 * point moving along a second path. Init fills both paths from the key tables on the first call
 * only. Render samples both paths at the same fraction of the scene time. It then draws the model
 * lit and textured, and adds its edges as additive lines while linesAlpha is above 0.
 */
#include "scenes/cube_scene.h"

#include "geometry/draw_model.h"
#include "geometry/perspective.h"
#include "platform/gl.h"
#include "platform/gl_state_cache.h"
#include "scenes/cube_scene_keys.h"

Scene* CreateCubeScene() { return new CubeScene(); }

namespace {
const char kModelFile[] = "modelCubos.bin";
}  // namespace

constexpr SceneTypeInfo kCubeSceneType = ModelSceneType("CubeScene", kModelFile, nullptr);

const SceneTypeInfo& CubeScene::Type() const { return kCubeSceneType; }

// Build reads kCameraKeys and kTargetKeys rows, so these counts must match the table sizes.
static_assert(int{CubeScene::kCameraKeys} == kCubeSceneCameraKeys &&
                  int{CubeScene::kTargetKeys} == kCubeSceneTargetKeys,
              "the key tables fill the scene's paths");

int32_t CubeScene::Init(int32_t first, FileSystem* files)
{
    // Only the first Init loads the model and builds the paths; later calls change nothing.
    if (first != 0) return 0;
    LoadAndReset(files, kModelFile);
    cameraPath.Build(kCubeSceneCameraKeyTable, kCameraKeys);
    targetPath.Build(kCubeSceneTargetKeyTable, kTargetKeys);
    return 0;
}

// Both methods sample at the same PathFraction, so eye and target keep in step.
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
    // LEQUAL lets the edge lines, at the same depth as the triangles drawn first, pass the depth
    // test.
    glDepthFunc(GL_LEQUAL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glColor4f(1, 1, 1, linesAlpha);
    GLStateCache::Enable(GL_LIGHTING);
    // With blending off, linesAlpha does not fade the solid pass.
    GLStateCache::Disable(GL_BLEND);
    GLStateCache::Enable(GL_TEXTURE_2D);
    GLStateCache::Enable(GL_DEPTH_TEST);
    DrawModel(model, textures, GL_TRIANGLES, 1, 1, 1, false);

    GLStateCache::Disable(GL_LIGHTING);
    glLineWidth(2);
    // At linesAlpha 0 the edge pass is skipped, though lighting is already off and the line width
    // is still set.
    if (linesAlpha > 0) {
        GLStateCache::Enable(GL_BLEND);
        // The blending is additive, so the lines only brighten the model, scaled by their alpha.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        GLStateCache::Disable(GL_TEXTURE_2D);
        DrawModel(model, textures, GL_LINE_STRIP, 1, 1, 1, true);
    }
    return 1;
}
