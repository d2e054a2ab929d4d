#ifndef QUORVEX_TESTS_SUPPORT_MODEL_SHAPES_H
#define QUORVEX_TESTS_SUPPORT_MODEL_SHAPES_H

// Small models built in memory, for the model scenes' tests and benchmarks.
// Header only, so the benchmarks can use it without the test libraries.

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/model.h"
#include "geometry/model_writer.h"

class ModelShapes {
public:
    // Materials are named like the textures textured objects bind.
    int Material(const char* name, int r, int g, int b)
    {
        AddMaterial(model, name, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
        return model.materialCount - 1;
    }

    // Later vertices and triangles go to this object.
    void Object(const char* name, bool textured, int material)
    {
        AddObject(model, name, textured, static_cast<uint32_t>(material));
    }

    // A vertex with its normal and a texture coordinate of the same number.
    int Vertex(const Vec3& p, const Vec3& n, float u = 0, float v = 0)
    {
        AddTexCoord(model.objects.back(), u, v);
        return AddVertex(model.objects.back(), p, n);
    }

    void Triangle(int a, int b, int c, int material = 0) { AddFace(model.objects.back(), a, b, c, a, b, c, material); }

    // A flat triangle with its face normal, texture coordinates (0,0) (1,0) (0,1).
    void FlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int material = 0)
    {
        Vec3 n = Unit(b.Sub(a).Cross(c.Sub(a)));
        int i = Vertex(a, n, 0, 0), j = Vertex(b, n, 1, 0), k = Vertex(c, n, 0, 1);
        Triangle(i, j, k, material);
    }

    // A parallelogram from corner o along the edges e1 and e2, as two
    // triangles; texture coordinates run 0 to 1 along each edge.
    void Quad(const Vec3& o, const Vec3& e1, const Vec3& e2, int material = 0)
    {
        Vec3 n = Unit(e1.Cross(e2));
        int a = Vertex(o, n, 0, 0), b = Vertex(o.Add(e1), n, 1, 0);
        int c = Vertex(o.Add(e1).Add(e2), n, 1, 1), d = Vertex(o.Add(e2), n, 0, 1);
        Triangle(a, b, c, material);
        Triangle(a, c, d, material);
    }

    // An axis-aligned box of the given half sizes.
    void Box(const Vec3& centre, const Vec3& half, int material = 0)
    {
        Vec3 lo = centre.Sub(half);
        Vec3 x(2 * half.x, 0, 0), y(0, 2 * half.y, 0), z(0, 0, 2 * half.z);
        Quad(lo, y, x, material);         // -z
        Quad(lo.Add(z), x, y, material);  // +z
        Quad(lo, x, z, material);         // -y
        Quad(lo.Add(y), z, x, material);  // +y
        Quad(lo, z, y, material);         // -x
        Quad(lo.Add(x), y, z, material);  // +x
    }

    // A surface of revolution about the y axis through (radius, height)
    // pairs, bottom first, with smooth normals.
    void Lathe(const std::vector<std::pair<float, float>>& profile, int segments, int material = 0)
    {
        const double step = 2 * 3.14159265358979323846 / segments;
        int first = 0;
        for (size_t p = 0; p < profile.size(); ++p) {
            // Slope of the profile at this point, for the normal.
            size_t lo = p > 0 ? p - 1 : p, hi = p + 1 < profile.size() ? p + 1 : p;
            float dr = profile[hi].first - profile[lo].first, dy = profile[hi].second - profile[lo].second;
            for (int s = 0; s <= segments; ++s) {
                float c = static_cast<float>(std::cos(s * step)), n = static_cast<float>(std::sin(s * step));
                Vec3 pos(profile[p].first * c, profile[p].second, profile[p].first * n);
                Vec3 normal = Unit(Vec3(dy * c, -dr, dy * n));
                int v =
                    Vertex(pos, normal, static_cast<float>(s) / segments, static_cast<float>(p) / (profile.size() - 1));
                if (p == 0 && s == 0) first = v;
            }
        }
        const int row = segments + 1;
        for (size_t p = 0; p + 1 < profile.size(); ++p)
            for (int s = 0; s < segments; ++s) {
                int a = first + static_cast<int>(p) * row + s, b = a + 1, c = a + row, d = c + 1;
                Triangle(a, c, d, material);
                Triangle(a, d, b, material);
            }
    }

    static Vec3 Unit(const Vec3& v)
    {
        float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return len > 0 ? Vec3(v.x / len, v.y / len, v.z / len) : Vec3(0, 1, 0);
    }

    Model model;
};

// A spinning top about the y axis, from its tip at y = -40 to its handle at
// y = 40, widest (radius 26) at y = 0: its brim hides the lower ring of
// HelixScene's flares from above, and each ring passes in front of and
// behind its body.
inline void SpinningTop(ModelShapes& shapes, int material, int segments = 48)
{
    shapes.Lathe(
        {{0, -40}, {6, -34}, {14, -20}, {22, -8}, {26, 0}, {24, 4}, {16, 12}, {8, 22}, {4, 26}, {4, 38}, {0, 40}},
        segments, material);
}

#endif
