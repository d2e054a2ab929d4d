/*
 * Shared helpers for model tests. SampleModel builds a small fixed model through the geometry Add
 * functions. Write serialises a model through WriteModel, and ExpectSameModel compares two models
 * field by field, so together they can check a write and read-back round trip. Everything is
 * inline in the header so several test files can include it without duplicate definitions.
 */
#ifndef QUORVEX_TESTS_GEOMETRY_MODEL_TEST_UTIL_H
#define QUORVEX_TESTS_GEOMETRY_MODEL_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstring>

#include "geometry/model.h"
#include "geometry/model_writer.h"

namespace modeltest {

// Two materials and two objects: a textured quad and an untextured triangle.
inline Model SampleModel()
{
    Model m;
    AddMaterial(m, "bricks.png", 10, 20, 30);
    // The second material also gets a second name and both pairs, including a negative value and
    // 1000000, which does not fit in 16 bits, so these fields are exercised at more than small
    // positive values. The first material keeps whatever AddMaterial leaves in them.
    Material& red = AddMaterial(m, "red", 255, 0, 0);
    SetModelName(red.secondName, "second");
    red.firstPair[0] = 7;
    red.firstPair[1] = -8;
    red.secondPair[0] = 9;
    red.secondPair[1] = 1000000;

    // Object 0 is textured with material 0. Its four corners share one normal and each has a
    // texture coordinate. Its two faces use vertices 0,1,2 and 0,2,3, splitting the quad along the
    // 0-2 diagonal, with matching texture coordinate indices.
    MeshObject& quad = AddObject(m, "quad", true, 0);
    AddVertex(quad, Vec3(-1, -1, 0), Vec3(0, 0, 1));
    AddVertex(quad, Vec3(1, -1, 0), Vec3(0, 0, 1));
    AddVertex(quad, Vec3(1, 1, 0), Vec3(0, 0, 1));
    AddVertex(quad, Vec3(-1, 1, 0), Vec3(0, 0, 1));
    AddTexCoord(quad, 0, 0);
    AddTexCoord(quad, 1, 0);
    AddTexCoord(quad, 1, 1);
    AddTexCoord(quad, 0, 1);
    AddFace(quad, 0, 1, 2, 0, 1, 2, 0);
    AddFace(quad, 0, 2, 3, 0, 2, 3, 0);

    // Object 1 is untextured, uses material 1 and has no texture coordinates. Values such as 0.5,
    // 2.25 and -0.125 are exact in binary, and 1e6 is large, so exact float equality after a round
    // trip is a fair check. Its single face lists the vertices in reverse order.
    MeshObject& tri = AddObject(m, "tri", false, 1);
    AddVertex(tri, Vec3(0.5f, 2.25f, -3), Vec3(1, 0, 0));
    AddVertex(tri, Vec3(-7, 0, 1e6f), Vec3(0, 1, 0));
    AddVertex(tri, Vec3(3, -0.125f, 0), Vec3(0, 0, -1));
    AddFace(tri, 2, 1, 0, 0, 0, 0, 1);
    return m;
}

// Stored counts are compared as well as vector sizes, so a count that disagrees with its vector is
// caught. The ASSERT_EQ size checks stop the helper before the index loops run past the shorter
// vector. In a void helper ASSERT returns only from the helper, not from the calling test.
inline void ExpectSameModel(const Model& a, const Model& b)
{
    EXPECT_EQ(a.objectCount, b.objectCount);
    EXPECT_EQ(a.materialCount, b.materialCount);
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (size_t i = 0; i < a.materials.size(); ++i) {
        const Material& x = a.materials[i];
        const Material& y = b.materials[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_STREQ(x.secondName, y.secondName);
        // Only the first three colour bytes are compared.
        EXPECT_EQ(0, std::memcmp(x.colour, y.colour, 3)) << "material " << i;
        EXPECT_EQ(x.firstPair[0], y.firstPair[0]);
        EXPECT_EQ(x.firstPair[1], y.firstPair[1]);
        EXPECT_EQ(x.secondPair[0], y.secondPair[0]);
        EXPECT_EQ(x.secondPair[1], y.secondPair[1]);
    }
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (size_t i = 0; i < a.objects.size(); ++i) {
        const MeshObject& x = a.objects[i];
        const MeshObject& y = b.objects[i];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.textured, y.textured);
        EXPECT_EQ(x.material, y.material);
        EXPECT_EQ(x.vertexCount, y.vertexCount);
        EXPECT_EQ(x.faceCount, y.faceCount);
        EXPECT_EQ(x.texCoordCount, y.texCoordCount);
        ASSERT_EQ(x.vertices.size(), y.vertices.size());
        ASSERT_EQ(x.normals.size(), y.normals.size());
        // Vertices and normals share one index, which depends on both size checks above.
        for (size_t k = 0; k < x.vertices.size(); ++k) {
            EXPECT_EQ(x.vertices[k].x, y.vertices[k].x);
            EXPECT_EQ(x.vertices[k].y, y.vertices[k].y);
            EXPECT_EQ(x.vertices[k].z, y.vertices[k].z);
            EXPECT_EQ(x.normals[k].x, y.normals[k].x);
            EXPECT_EQ(x.normals[k].y, y.normals[k].y);
            EXPECT_EQ(x.normals[k].z, y.normals[k].z);
        }
        ASSERT_EQ(x.texCoords.size(), y.texCoords.size());
        for (size_t k = 0; k < x.texCoords.size(); ++k) {
            EXPECT_EQ(x.texCoords[k].u, y.texCoords[k].u);
            EXPECT_EQ(x.texCoords[k].v, y.texCoords[k].v);
        }
        ASSERT_EQ(x.faces.size(), y.faces.size());
        for (size_t k = 0; k < x.faces.size(); ++k) {
            // Faces are compared as raw bytes, so every byte of each Face, padding included, must
            // match.
            EXPECT_EQ(0, std::memcmp(&x.faces[k], &y.faces[k], sizeof(Face))) << "object " << i << " face " << k;
        }
    }
}

// A failed write is recorded as a non-fatal expectation with the error text. Whatever bytes were
// produced are still returned, so the caller keeps running.
inline std::vector<uint8_t> Write(const Model& m)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteModel(m, &bytes, &error)) << error;
    return bytes;
}

}  // namespace modeltest

#endif
