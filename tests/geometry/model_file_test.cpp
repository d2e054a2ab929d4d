/*
 * Writes a model with one object, one material and one triangle into a temporary folder using
 * WriteModel. It then loads that file with LoadModelFile through a FileSystem opened on the folder
 * in directory mode. A null file system, a missing file or a null name each return false and leave
 * the model empty, and the real file loads back with its face and colour.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/file_system.h"
#include "geometry/model_file.h"
#include "geometry/model_writer.h"
#include "tests/support/model_shapes.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(ModelFileTest, OpensTheNamedFileOrLeavesTheModelAlone)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Made());
    ModelShapes shapes;
    int red = shapes.Material("red", 255, 0, 0);
    shapes.Object("one", false, red);
    shapes.FlatTriangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), red);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WriteModel(shapes.model, &bytes, &error)) << error;
    FILE* f = fopen((folder.Path() + "/present.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    FileSystem files;
    ASSERT_TRUE(files.Open(FileSystem::kModeDirectory, (folder.Path() + "/").c_str(), nullptr));

    Model model;
    // The file is there, but with no file system to read it through, the load still fails.
    EXPECT_FALSE(LoadModelFile(model, nullptr, "present.bin"));
    EXPECT_FALSE(LoadModelFile(model, &files, "absent.bin"));
    EXPECT_FALSE(LoadModelFile(model, &files, nullptr));
    EXPECT_EQ(model.objectCount, 0);
    EXPECT_TRUE(model.objects.empty());

    ASSERT_TRUE(LoadModelFile(model, &files, "present.bin"));
    EXPECT_EQ(model.objectCount, 1);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].faceCount, 1);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].colour[0], 255);
}

}  // namespace
