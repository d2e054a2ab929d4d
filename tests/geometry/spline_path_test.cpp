/*
 * Tests SplinePath, a keyed curve filled by Allocate, AddKey per key and Finish, then sampled by
 * Evaluate with u from 0 to 1. The tests fix how automatic key times spread over the total and how
 * tangents come from neighbouring keys and their time ratios. They also show the curve reaches a
 * key one axis unit after that key's time, and holds the last key as a plateau. Empty, short,
 * overfilled and same-time inputs must still give finite points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/spline_path.h"

namespace {

void ExpectVec(const Vec3& v, const Vec3& w)
{
    EXPECT_FLOAT_EQ(v.x, w.x);
    EXPECT_FLOAT_EQ(v.y, w.y);
    EXPECT_FLOAT_EQ(v.z, w.z);
}

// Positions that are all different and not on one line.
Vec3 Wiggle(int i)
{
    return Vec3(static_cast<float>(i) * 3.0f, std::sin(i * 0.7f) * 10.0f, static_cast<float>(i % 5) - 2.0f);
}

void BuildAuto(SplinePath& path, int n)
{
    // A time of -1 requests an automatic time, as the expected times in the first test show.
    path.Allocate(n);
    for (int i = 0; i < n; ++i) {
        Vec3 p = Wiggle(i);
        path.AddKey(p.x, p.y, p.z, -1);
    }
    path.Finish();
}

// u whose axis time truncates to exactly b.
float AtTime(const SplinePath& path, int32_t b)
{
    // Aims at the middle of unit b, (b + 0.5) / total, so float error still truncates to b. For
    // example, b = 500 with total 1000 gives u = 0.5005.
    return (static_cast<float>(b) + 0.5f) / static_cast<float>(path.Total());
}

TEST(SplinePathTest, AutomaticTimesFallShortOfTheTotalAndTheLastKeyPlateaus)
{
    SplinePath path;
    BuildAuto(path, 31);
    // With 31 automatic keys the total is 30 intervals of 1000, and key i gets i * 30000 / 31 by
    // integer division. Key 1 gets 967 and key 30 gets 29032, which is 968 short of the total.
    EXPECT_EQ(path.Total(), 30000);
    EXPECT_EQ(path.Key(0).time, 0);
    EXPECT_EQ(path.Key(1).time, 967);
    EXPECT_EQ(path.Key(2).time, 1935);
    EXPECT_EQ(path.Key(30).time, 29032);
    for (int i = 1; i < 31; ++i)
        EXPECT_EQ(path.Key(i).time, i * 30000 / 31);

    const Vec3 last = Wiggle(30);
    // Every u past 29032/30000, about 0.96773, up to 1.0 gives the last key exactly.
    for (float u : {29032.0f / 30000.0f + 1e-6f, 0.968f, 0.99f, 1.0f})
        ExpectVec(path.Evaluate(u), last);
    // One axis unit earlier the curve is still short of the last key.
    Vec3 before = path.Evaluate(AtTime(path, 29031));
    EXPECT_NE(before.y, last.y);
}

TEST(SplinePathTest, OutsideZeroToOneGivesTheEndKeys)
{
    SplinePath path;
    BuildAuto(path, 7);
    for (float u : {0.0f, -0.001f, -5.0f, -1e30f, -INFINITY})
        ExpectVec(path.Evaluate(u), Wiggle(0));
    for (float u : {1.0f, 1.001f, 7.0f, 1e30f, INFINITY})
        ExpectVec(path.Evaluate(u), Wiggle(6));
    Vec3 nan = path.Evaluate(NAN);
    EXPECT_FALSE(std::isnan(nan.x) || std::isnan(nan.y) || std::isnan(nan.z));
}

TEST(SplinePathTest, OneUnitAfterAKeyIsExactlyThatKey)
{
    SplinePath path;
    BuildAuto(path, 31);
    for (int i = 1; i < 30; ++i) {
        // One unit after key i's time the curve sits exactly on key i, checked with exact float
        // equality.
        int32_t b = path.Key(i).time + 1;
        Vec3 p = path.Evaluate(AtTime(path, b));
        EXPECT_EQ(p.x, Wiggle(i).x) << i;
        EXPECT_EQ(p.y, Wiggle(i).y) << i;
        EXPECT_EQ(p.z, Wiggle(i).z) << i;
        // At the next key's own time the point has not quite arrived
        // (the last key is reached by the plateau instead).
        if (i + 1 == 30) continue;
        Vec3 q = path.Evaluate(AtTime(path, path.Key(i + 1).time));
        EXPECT_NE(q.x, Wiggle(i + 1).x) << i;
    }
}

TEST(SplinePathTest, TwoKeysAreAStraightLineAtConstantSpeed)
{
    SplinePath path;
    path.Allocate(2);
    path.AddKey(1.0f, 2.0f, 3.0f, -1);
    path.AddKey(11.0f, -18.0f, 3.0f, -1);
    path.Finish();
    // The total is 1000 per interval, (n - 1) * 1000, so with n = 2 it is 1000, and key 1 gets 1 *
    // 1000 / 2 = 500.
    EXPECT_EQ(path.Total(), 1000);
    EXPECT_EQ(path.Key(1).time, 500);
    // With two keys both tangents equal the chord P1 - P0 = (10,-20,0), so the cubic is the
    // straight line.
    ExpectVec(path.Key(0).outgoing, Vec3(10, -20, 0));
    ExpectVec(path.Key(1).incoming, Vec3(10, -20, 0));
    for (int32_t b = 1; b < 500; b += 7) {
        // Time b maps to s = (b - 1) / 500, so b = 1 gives key 0, again one unit after that key's
        // time.
        float s = static_cast<float>(b - 1) / 500.0f;
        Vec3 p = path.Evaluate(AtTime(path, b));
        EXPECT_NEAR(p.x, 1.0f + s * 10.0f, 1e-4f) << b;
        EXPECT_NEAR(p.y, 2.0f - s * 20.0f, 1e-4f) << b;
        EXPECT_FLOAT_EQ(p.z, 3.0f);
    }
}

TEST(SplinePathTest, EvenlySpacedKeysOnALineMoveUniformly)
{
    // Every tangent rule (first, interior, last) gives exactly one step per
    // interval here, so the curve is the line itself.
    SplinePath path;
    path.Allocate(4);
    for (int i = 0; i < 4; ++i)
        path.AddKey(static_cast<float>(i), 0.0f, 0.0f, i * 1000);
    path.Finish();
    // With explicit times 0 to 3000 the total comes out as the last key's time.
    EXPECT_EQ(path.Total(), 3000);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            EXPECT_NEAR(path.Key(i).incoming.x, 1.0f, 1e-6f) << i;
        }
        if (i < 3) {
            EXPECT_NEAR(path.Key(i).outgoing.x, 1.0f, 1e-6f) << i;
        }
    }
    for (int32_t b = 1; b < 3000; b += 37) {
        Vec3 p = path.Evaluate(AtTime(path, b));
        // b lands in segment (b - 1) / 1000 with fraction (b - seg * 1000 - 1) / 1000. For
        // example, b = 1500 gives x = 1.499.
        int32_t seg = (b - 1) / 1000;
        float expect = static_cast<float>(seg) + static_cast<float>(b - seg * 1000 - 1) / 1000.0f;
        EXPECT_NEAR(p.x, expect, 1e-4f) << b;
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
}

TEST(SplinePathTest, TangentsFollowTheTimeRatiosAndTheEndRule)
{
    SplinePath path;
    path.Allocate(3);
    path.AddKey(0, 0, 0, 0);
    path.AddKey(1, 0, 0, 1000);
    path.AddKey(1, 1, 0, 3000);
    path.Finish();
    // Interior key 1 splits the chord d = P2 - P0 = (1,1,0) by its interval lengths: incoming is d
    // * 1000/3000 and outgoing is d * 2000/3000.
    const float third = 1.0f / 3.0f;
    EXPECT_NEAR(path.Key(1).incoming.x, third, 1e-6f);
    EXPECT_NEAR(path.Key(1).incoming.y, third, 1e-6f);
    EXPECT_NEAR(path.Key(1).outgoing.x, 2 * third, 1e-6f);
    EXPECT_NEAR(path.Key(1).outgoing.y, 2 * third, 1e-6f);
    // 1.5 x (P1 - P0 - d/2) + (0.75 - 1000/6000) x d, d = P2 - P0.
    EXPECT_NEAR(path.Key(0).outgoing.x, 0.75f + 0.75f - 1.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(path.Key(0).outgoing.y, -0.75f + 0.75f - 1.0f / 6.0f, 1e-6f);
    // 1.5 x (P2 - P1 - d/2) + (0.75 - 2000/6000) x d.
    EXPECT_NEAR(path.Key(2).incoming.x, -0.75f + 0.75f - 2.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(path.Key(2).incoming.y, 0.75f + 0.75f - 2.0f / 6.0f, 1e-6f);
    // Never set, never read.
    ExpectVec(path.Key(0).incoming, Vec3());
    ExpectVec(path.Key(2).outgoing, Vec3());
}

TEST(SplinePathTest, EqualNeighbouringKeysHoldThePointStill)
{
    SplinePath path;
    path.Allocate(6);
    path.AddKey(0, 0, 0, -1);
    path.AddKey(10, 0, 0, -1);
    path.AddKey(20, 5, 0, -1);
    path.AddKey(20, 5, 0, -1);
    path.AddKey(30, 0, 0, -1);
    path.AddKey(40, 0, 0, -1);
    path.Finish();
    const int32_t t2 = path.Key(2).time;
    const int32_t t3 = path.Key(3).time;
    // The pause drifts by a fraction of the 10-unit steps around it.
    for (int32_t b = t2 + 1; b <= t3; b += 10) {
        Vec3 d = path.Evaluate(AtTime(path, b)).Sub(Vec3(20, 5, 0));
        EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.5f) << b;
    }
}

TEST(SplinePathTest, DegenerateCountsAndMisuseStayInsideThePath)
{
    SplinePath empty;
    // With no keys Evaluate gives the zero vector.
    empty.Allocate(0);
    empty.Finish();
    ExpectVec(empty.Evaluate(0.5f), Vec3());

    SplinePath one;
    one.Allocate(1);
    one.AddKey(4, 5, 6, -1);
    one.Finish();
    ExpectVec(one.Evaluate(0.7f), Vec3(4, 5, 6));

    SplinePath negative;
    // A negative allocation holds no keys, so the following AddKey is dropped.
    negative.Allocate(-3);
    negative.AddKey(1, 1, 1, -1);
    negative.Finish();
    EXPECT_EQ(negative.Count(), 0);
    ExpectVec(negative.Evaluate(0.5f), Vec3());

    SplinePath extra;
    extra.Allocate(2);
    for (int i = 0; i < 5; ++i)
        extra.AddKey(static_cast<float>(i), 0, 0, -1);
    // Only the two allocated keys are kept and the three extra calls are ignored. u = 2.0 is past
    // 1, so it gives the second key, (1,0,0).
    EXPECT_EQ(extra.AddedCount(), 2);
    extra.Finish();
    ExpectVec(extra.Evaluate(2.0f), Vec3(1, 0, 0));

    // Finished with keys missing: they are zero keys with automatic times.
    SplinePath missing;
    missing.Allocate(5);
    missing.AddKey(9, 9, 9, -1);
    missing.Finish();
    ExpectVec(missing.Evaluate(0.0f), Vec3(9, 9, 9));
    ExpectVec(missing.Evaluate(1.0f), Vec3());
}

TEST(SplinePathTest, KeysSharingATimeGiveNoNaN)
{
    SplinePath path;
    path.Allocate(4);
    // Three keys share time 1000, which leaves zero-length intervals. Neither the tangent ratios
    // nor Evaluate may turn these into NaN or infinity.
    path.AddKey(0, 0, 0, 0);
    path.AddKey(1, 0, 0, 1000);
    path.AddKey(2, 0, 0, 1000);
    path.AddKey(3, 0, 0, 1000);
    path.Finish();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(std::isnan(path.Key(i).incoming.x)) << i;
        EXPECT_FALSE(std::isnan(path.Key(i).outgoing.x)) << i;
    }
    for (float u = 0.0f; u <= 1.0f; u += 0.01f) {
        Vec3 p = path.Evaluate(u);
        EXPECT_FALSE(std::isnan(p.x) || std::isinf(p.x)) << u;
    }
}

}  // namespace
