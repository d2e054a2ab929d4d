// The generated city for CubeScene, read back as the player reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "geometry/model.h"
#include "tests/tools/demo-assets/generated_assets.h"
#include "tools/demo-assets/city.h"

namespace {

TEST(GeneratedCity, CameraFlightStaysClearOfEveryBlock)
{
    // The camera path is fixed in the scene: the blocks are fitted around it.
    EXPECT_GT(CityClearance(BuildCity()), 6.0f);
}

TEST(GeneratedCity, FileHoldsTexturedAndColouredBlocksOnAGround)
{
    const std::vector<uint8_t>& bytes = AssetBytes("modelCubos.bin");
    ASSERT_FALSE(bytes.empty());
    Model city;
    ModelLoadReport report;
    LoadModelFromMemory(city, bytes.data(), bytes.size(), &report);
    EXPECT_TRUE(report.warnings.empty());
    ASSERT_EQ(static_cast<size_t>(city.objectCount), city.objects.size());
    int textured = 0, coloured = 0;
    float lowest = 1e9f, highest = -1e9f;
    for (const MeshObject& o : city.objects) {
        (o.textured ? textured : coloured) += o.faceCount;
        for (const Vec3& v : o.vertices) {
            lowest = std::min(lowest, v.y);
            highest = std::max(highest, v.y);
        }
        for (const Face& f : o.faces)
            for (int c = 0; c < 3; ++c) {
                ASSERT_GE(f.vertex[c], 0);
                ASSERT_LT(f.vertex[c], o.vertexCount);
            }
        if (o.textured) {
            for (const Face& f : o.faces) {
                const std::string name = city.materials[static_cast<size_t>(f.material)].name;
                EXPECT_TRUE(name == kCityFacadeTexture || name == kCityPavementTexture) << name;
            }
        } else {
            // Distinct, bright flat colours.
            const uint8_t* c = city.materials[o.material].colour;
            EXPECT_GT(std::max({c[0], c[1], c[2]}), 200);
        }
    }
    EXPECT_GT(textured, 500);
    EXPECT_GT(coloured, 500);
    EXPECT_FLOAT_EQ(lowest, 0.0f) << "standing on the ground";
    // Up to the heights the camera flies at (about 16 to 86).
    EXPECT_GT(highest, 80.0f);
}

}  // namespace
