#ifndef QUORVEX_TESTS_SCENES_MODEL_FIXTURE_H
#define QUORVEX_TESTS_SCENES_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/scene.h"
#include "data/file_system.h"
#include "geometry/model.h"
#include "tests/support/model_shapes.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_folder.h"

struct WindowPoint {
    double x, y, z;
};

// The GL scene fixture plus a folder of model files the scenes read through
// a FileSystem.
class ModelSceneTest : public SceneGLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the model as `file` through the chunk writer, into this test's folder.
    void WriteModel(const char* file, const Model& model);
    // A FileSystem over this test's folder (empty until WriteModel).
    FileSystem* Files();
    void Prepare(Scene& scene, int32_t frameDelta = 16) { SceneGLTest::Prepare(scene, "model", frameDelta); }
    // Where a GL point lands with the matrices GL holds now.
    WindowPoint Project(const Vec3& p) const;

    std::unique_ptr<FileSystem> files;
    TempFolder temp{"quorvex-models"};
    std::string folder;
};

#endif
