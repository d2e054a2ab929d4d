#ifndef QUORVEX_GEOMETRY_VEC3_H
#define QUORVEX_GEOMETRY_VEC3_H

#include <type_traits>

// Three packed floats and nothing else: arrays of Vec3 are read and written
// as 12-byte triples by the model and landscape code.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    Vec3& SetZero()
    {
        x = y = z = 0.0f;
        return *this;
    }
    Vec3& Copy(const Vec3& b)
    {
        x = b.x;
        y = b.y;
        z = b.z;
        return *this;
    }
    Vec3 Add(const Vec3& b) const { return Vec3(x + b.x, y + b.y, z + b.z); }
    Vec3 Sub(const Vec3& b) const { return Vec3(x - b.x, y - b.y, z - b.z); }
    Vec3 Cross(const Vec3& b) const { return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x); }
    // In place, so calls chain: v.Scale(2).Add(w).
    Vec3& Scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

static_assert(sizeof(Vec3) == 12, "Vec3 arrays are packed float triples");
static_assert(std::is_standard_layout<Vec3>::value, "Vec3 is read as raw floats");

#endif
