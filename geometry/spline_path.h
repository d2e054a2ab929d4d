#ifndef QUORVEX_GEOMETRY_SPLINE_PATH_H
#define QUORVEX_GEOMETRY_SPLINE_PATH_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vec3.h"

struct SplineKey {
    Vec3 position;
    Vec3 incoming;      // tangent arriving at this key; zero until Finish
    Vec3 outgoing;      // tangent leaving this key; zero until Finish
    int32_t time = -1;  // negative: timed automatically by Finish
};

// A cubic Hermite curve through key positions on an abstract time axis of
// 1000 units per key but one. Built once (Allocate, N x AddKey, Finish) and
// then only evaluated.
class SplinePath {
public:
    // Keys beyond this are refused: the time axis must fit 32 bits.
    enum { kMaxKeys = 1000000 };

    void Allocate(int32_t n);
    // Keys past the declared count are ignored.
    void AddKey(float x, float y, float z, int32_t time);
    void Finish();
    // All three steps for a table of (x, y, z) keys, timed automatically.
    void Build(const float (*table)[3], int32_t n);
    // The point at time total x u; u is nominally 0 to 1.
    Vec3 Evaluate(float u) const;

    int32_t AddedCount() const { return added; }
    int32_t Count() const { return count; }
    int32_t Total() const { return total; }
    const SplineKey& Key(int32_t i) const { return keys[static_cast<size_t>(i)]; }

private:
    int32_t added = 0;
    int32_t count = 0;
    // All N keys exist from Allocate on, so a path finished with missing
    // keys still reads only its own memory.
    std::vector<SplineKey> keys;
    int32_t total = 0;
};

#endif
