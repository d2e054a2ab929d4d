/*
 * Tests LoadModelFile. It returns false and leaves the model empty when there is no file system,
 * no such file or no name, and it fills in the objects, faces and materials of a one-triangle,
 * one-material model written by the fixture.
 */
#include "geometry/model_file.h"
#include "tests/scenes/model_fixture.h"

namespace {

class ModelFileTest : public ModelSceneTest {};

TEST_F(ModelFileTest, OpensTheNamedFileOrLeavesTheModelAlone)
{
    ModelShapes shapes;
    int red = shapes.Material("red", 255, 0, 0);
    shapes.Object("one", false, red);
    shapes.FlatTriangle(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), red);
    WriteModel("present.bin", shapes.model);

    Model model;
    // All three failing calls run before the successful one, so the empty checks show each failure
    // left the model untouched.
    EXPECT_FALSE(LoadModelFile(model, nullptr, "present.bin"));
    EXPECT_FALSE(LoadModelFile(model, Files(), "absent.bin"));
    EXPECT_FALSE(LoadModelFile(model, Files(), nullptr));
    EXPECT_EQ(model.objectCount, 0);
    EXPECT_TRUE(model.objects.empty());

    ASSERT_TRUE(LoadModelFile(model, Files(), "present.bin"));
    EXPECT_EQ(model.objectCount, 1);
    ASSERT_EQ(model.objects.size(), 1u);
    EXPECT_EQ(model.objects[0].faceCount, 1);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].colour[0], 255);
}

}  // namespace
