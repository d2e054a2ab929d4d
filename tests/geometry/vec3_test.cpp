/*
 * Tests Vec3's value rules. A default-constructed vector is zero, and the layout is three packed
 * floats. Cross, Add and Sub return new vectors and leave their operands alone. Scale, SetZero and
 * Copy change the vector in place and return a reference to it, so calls can chain.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/vec3.h"

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vec3Test, NewVectorsAndArraysStartAtZero)
{
    Vec3 v;
    ExpectVec(v, 0, 0, 0);
    Vec3 many[4];
    for (const Vec3& m : many)
        ExpectVec(m, 0, 0, 0);
    // Packed triples: the loaders copy raw floats over arrays of them.
    float raw[6] = {1, 2, 3, 4, 5, 6};
    Vec3 two[2];
    // Six copied floats land as (4,5,6) in the second element only if a Vec3 is exactly three
    // floats, with no padding or extra members.
    std::memcpy(two, raw, sizeof raw);
    ExpectVec(two[1], 4, 5, 6);
}

TEST(Vec3Test, CrossIdentities)
{
    const Vec3 a(1.5f, -2.0f, 3.0f);
    const Vec3 b(-4.0f, 0.5f, 2.0f);
    ExpectVec(Vec3(1, 0, 0).Cross(Vec3(0, 1, 0)), 0, 0, 1);
    ExpectVec(Vec3(0, 1, 0).Cross(Vec3(0, 0, 1)), 1, 0, 0);
    ExpectVec(a.Cross(a), 0, 0, 0);
    Vec3 parallel = a;
    // Scale changes parallel in place to -3a, so its cross product with a is zero.
    ExpectVec(a.Cross(parallel.Scale(-3.0f)), 0, 0, 0);
    Vec3 ab = a.Cross(b);
    Vec3 ba = b.Cross(a);
    ExpectVec(ab, -ba.x, -ba.y, -ba.z);
    // Perpendicular to both operands.
    EXPECT_NEAR(ab.x * a.x + ab.y * a.y + ab.z * a.z, 0.0f, 1e-5f);
    EXPECT_NEAR(ab.x * b.x + ab.y * b.y + ab.z * b.z, 0.0f, 1e-5f);
    ExpectVec(a, 1.5f, -2.0f, 3.0f);  // operands unchanged
}

TEST(Vec3Test, ScaleIsInPlaceAndChains)
{
    Vec3 v(1, -2, 3);
    Vec3& same = v.Scale(5.0f);
    EXPECT_EQ(&same, &v);
    ExpectVec(v, 5, -10, 15);
    // Scaling by 2 and then by 0.5 is exact in binary floating point, so the values come back
    // unchanged.
    v.Scale(2.0f).Scale(0.5f);
    ExpectVec(v, 5, -10, 15);
    ExpectVec(v.Scale(0.0f), 0, 0, 0);
}

TEST(Vec3Test, AddSubLeaveOperandsAndSetZeroCopyReturnSelf)
{
    Vec3 a(1, 2, 3);
    const Vec3 b(10, 20, 30);
    ExpectVec(a.Add(b), 11, 22, 33);
    ExpectVec(a.Sub(b), -9, -18, -27);
    ExpectVec(a, 1, 2, 3);
    EXPECT_EQ(&a.SetZero(), &a);
    ExpectVec(a, 0, 0, 0);
    EXPECT_EQ(&a.Copy(b), &a);
    ExpectVec(a, 10, 20, 30);
}

}  // namespace
