/*
 * Builds and evaluates a cubic Hermite curve through keyed positions. Allocate sizes the key array
 * and AddKey fills it in order. Finish then times any untimed keys and derives each key's
 * tangents, and it must run before Evaluate. Evaluate maps u to a time, finds the two keys around
 * it and blends their positions and tangents.
 */
#include "geometry/spline_path.h"

#include <cmath>

void SplinePath::Allocate(int32_t n)
{
    // An out-of-range count gives an empty path. Every key restarts with SplineKey's default time
    // of -1.
    if (n < 0 || n > kMaxKeys) n = 0;
    count = n;
    added = 0;
    total = 0;
    keys.assign(static_cast<size_t>(n), SplineKey());
}

void SplinePath::AddKey(float x, float y, float z, int32_t time)
{
    if (added >= count) return;
    SplineKey& key = keys[static_cast<size_t>(added)];
    key.position = Vec3(x, y, z);
    key.incoming.SetZero();
    key.outgoing.SetZero();
    key.time = time;
    ++added;
}

void SplinePath::Build(const float (*table)[3], int32_t n)
{
    Allocate(n);
    for (int32_t i = 0; i < n; ++i)
        AddKey(table[i][0], table[i][1], table[i][2], -1);
    Finish();
}

// Integer time differences divided in floating point; equal times (possible
// only with explicit ones) give 0 instead of a division by zero.
static float Ratio(int64_t num, int64_t den)
{
    if (den == 0) return 0.0f;
    return static_cast<float>(num) / static_cast<float>(den);
}

// 1.5 x (near - 0.5 d) + c x d: the end rule, with d spanning three keys.
static Vec3 EndTangent(const Vec3& nearStep, const Vec3& d, float c)
{
    Vec3 half = d;
    half.Scale(0.5f);
    Vec3 base = nearStep.Sub(half);
    base.Scale(1.5f);
    Vec3 bend = d;
    bend.Scale(c);
    return base.Add(bend);
}

void SplinePath::Finish()
{
    const int32_t n = count;
    // Four keys give total 3000 and automatic times 0, 750, 1500, 2250, so the last automatic key
    // sits before the end. At kMaxKeys, total is 999999000, which fits int32.
    total = n * 1000 - 1000;
    for (int32_t i = 0; i < n; ++i) {
        SplineKey& key = keys[static_cast<size_t>(i)];
        // 64 bits so that long paths do not overflow the product.
        if (key.time < 0) key.time = static_cast<int32_t>(int64_t(i) * total / n);
    }
    // Two keys get the chord as both tangents. The end rule below reads three keys, so it needs n
    // of at least 3.
    if (n == 2) {
        Vec3 step = keys[1].position.Sub(keys[0].position);
        keys[0].outgoing = step;
        keys[1].incoming = step;
        return;
    }
    if (n < 2) return;

    // An interior tangent is the chord from the previous key to the next, scaled by the share of
    // their time span on each side; even timing gives half the chord each way.
    for (int32_t i = 1; i <= n - 2; ++i) {
        const SplineKey& prev = keys[static_cast<size_t>(i) - 1];
        const SplineKey& next = keys[static_cast<size_t>(i) + 1];
        SplineKey& key = keys[static_cast<size_t>(i)];
        Vec3 g = next.position.Sub(prev.position);
        int64_t span = int64_t(next.time) - prev.time;
        Vec3 in = g;
        key.incoming = in.Scale(Ratio(int64_t(key.time) - prev.time, span));
        Vec3 out = g;
        key.outgoing = out.Scale(Ratio(int64_t(next.time) - key.time, span));
    }

    {
        const SplineKey& k0 = keys[0];
        const SplineKey& k1 = keys[1];
        const SplineKey& k2 = keys[2];
        Vec3 d = k2.position.Sub(k0.position);
        // With even timing, c = 0.75 - 750 / 3000 = 0.5, so the end tangent is 1.5 x near - 0.25 x
        // d.
        float c = 0.25f - Ratio(int64_t(k1.time) - k0.time, 2 * (int64_t(k2.time) - k0.time)) + 0.5f;
        keys[0].outgoing = EndTangent(k1.position.Sub(k0.position), d, c);
    }
    {
        const int32_t last = n - 1;
        const SplineKey& a = keys[static_cast<size_t>(last - 2)];
        const SplineKey& b = keys[static_cast<size_t>(last - 1)];
        const SplineKey& l = keys[static_cast<size_t>(last)];
        Vec3 d = l.position.Sub(a.position);
        float c = 0.25f - Ratio(int64_t(l.time) - b.time, 2 * (int64_t(l.time) - a.time)) + 0.5f;
        keys[static_cast<size_t>(last)].incoming = EndTangent(l.position.Sub(b.position), d, c);
    }
}

// total x u in float, truncated toward zero; values beyond 32 bits (and NaN)
// are pinned so the conversion stays defined.
static int32_t AxisTime(int32_t total, float u)
{
    float b = static_cast<float>(total) * u;
    if (std::isnan(b)) return 0;
    // 2147483520 is the largest float below 2^31, so any value that passes converts without
    // overflow.
    if (b >= 2147483520.0f) return INT32_MAX;
    if (b <= -2147483520.0f) return INT32_MIN;
    return static_cast<int32_t>(b);
}

Vec3 SplinePath::Evaluate(float u) const
{
    const int32_t n = count;
    if (n <= 0) return Vec3();
    if (n == 1) return keys[0].position;
    const int32_t b = AxisTime(total, u);
    // Times at or before the first key's time, or at or after the last key's, return that key's
    // position.
    if (b <= keys[0].time) return keys[0].position;
    if (b >= keys[static_cast<size_t>(n - 1)].time) return keys[static_cast<size_t>(n - 1)].position;

    for (int32_t i = 0; i <= n - 2; ++i) {
        const SplineKey& k0 = keys[static_cast<size_t>(i)];
        const SplineKey& k1 = keys[static_cast<size_t>(i) + 1];
        // Segments are searched in order, so a time equal to an inner key matches the segment that
        // ends there.
        if (!(k0.time <= b && b <= k1.time)) continue;
        // Keys sharing one time: the point has arrived at the later one.
        if (k1.time == k0.time) return k1.position;
        // s runs from 0 at b = k0.time + 1 to (span - 1) / span at b = k1.time: with times 0 and
        // 750, b = 750 gives s = 749/750.
        float s = static_cast<float>(int64_t(b) - k0.time - 1) / static_cast<float>(int64_t(k1.time) - k0.time);
        float s2 = s * s;
        float s3 = s2 * s;
        // In the Hermite basis, h00 and h01 weight the two positions, and h10 and h11 weight the
        // leaving and arriving tangents.
        float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        float h01 = 3.0f * s2 - 2.0f * s3;
        float h10 = s3 - 2.0f * s2 + s;
        float h11 = s3 - s2;
        return Vec3(h00 * k0.position.x + h01 * k1.position.x + h10 * k0.outgoing.x + h11 * k1.incoming.x,
                    h00 * k0.position.y + h01 * k1.position.y + h10 * k0.outgoing.y + h11 * k1.incoming.y,
                    h00 * k0.position.z + h01 * k1.position.z + h10 * k0.outgoing.z + h11 * k1.incoming.z);
    }
    // This is reached only when no segment brackets b, which needs explicit times that are out of
    // order.
    return Vec3();
}
