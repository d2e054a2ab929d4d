/*
 * Implements the ModelSceneTest helpers. WriteModel serialises a model with the chunk writer and
 * writes the bytes into the temporary folder. Files opens a directory FileSystem over that folder
 * once and keeps it until TearDown, which drops it before the base teardown. Project maps a point
 * to window coordinates with gluProject and the matrices GL holds at the time of the call.
 */
#include "tests/scenes/model_fixture.h"

#include <cstdio>

#include "geometry/model_writer.h"
#include "platform/gl.h"

void ModelSceneTest::SetUp()
{
    frameFolder = "scenes3d_models";
    ASSERT_TRUE(temp.Made());
    folder = temp.Path();
}

void ModelSceneTest::TearDown()
{
    // The FileSystem is released before the base class tears down the GL test state.
    files.reset();
    SceneGLTest::TearDown();
}

void ModelSceneTest::WriteModel(const char* file, const Model& model)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(::WriteModel(model, &bytes, &error)) << error;
    std::string path = folder + "/" + file;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
}

FileSystem* ModelSceneTest::Files()
{
    if (!files) {
        files = std::make_unique<FileSystem>();
        std::string prefix = folder + "/";
        // The prefix ends in '/' so file names are appended directly to the folder.
        EXPECT_TRUE(files->Open(FileSystem::kModeDirectory, prefix.c_str(), nullptr));
    }
    return files.get();
}

WindowPoint ModelSceneTest::Project(const Vec3& p) const
{
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    WindowPoint w{0, 0, 0};
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &w.x, &w.y, &w.z);
    return w;
}
