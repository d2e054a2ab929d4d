#include "tools/demo-assets/city.h"

#include <algorithm>
#include <cmath>

#include "geometry/model_writer.h"
#include "geometry/spline_path.h"
#include "scenes/cube_scene_keys.h"

const char* const kCityFacadeTexture = "facade.jpg";
const char* const kCityPavementTexture = "pavement.jpg";

namespace {

// The flight sampled finely, in GL coordinates.
std::vector<Vec3> Flight()
{
    SplinePath path;
    path.Build(kCubeSceneCameraKeyTable, kCubeSceneCameraKeys);
    std::vector<Vec3> points;
    for (int i = 0; i <= 3000; ++i) {
        Vec3 p = path.Evaluate(i / 3000.0f);
        points.emplace_back(p.x, p.z, -p.y);
    }
    return points;
}

// A fixed-seed generator, so the city is the same on every run.
struct Random {
    uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

struct Box {
    float x0, z0, x1, z1;  // GL footprint
    float height;
    float base = 0.0f;  // above 0: a cube floating over the city
};

// Distance from a point to a box.
float Distance(const Vec3& p, const Box& b)
{
    float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
    float dy = std::max({b.base - p.y, 0.0f, p.y - b.height});
    float dz = std::max({b.z0 - p.z, 0.0f, p.z - b.z1});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Clearance(const std::vector<Vec3>& flight, const Box& b)
{
    float best = 1e9f;
    for (const Vec3& p : flight)
        best = std::min(best, Distance(p, b));
    return best;
}

// One flat-shaded quad, corners counter-clockwise seen from outside.
void Quad(MeshObject& o, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, float uSize, float vSize,
          int32_t material)
{
    Vec3 n = b.Sub(a).Cross(d.Sub(a));
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0) n = Vec3(n.x / len, n.y / len, n.z / len);
    int32_t v0 = AddVertex(o, a, n), v1 = AddVertex(o, b, n), v2 = AddVertex(o, c, n), v3 = AddVertex(o, d, n);
    int32_t t0 = AddTexCoord(o, 0, 0), t1 = AddTexCoord(o, uSize, 0), t2 = AddTexCoord(o, uSize, vSize),
            t3 = AddTexCoord(o, 0, vSize);
    AddFace(o, v0, v1, v2, t0, t1, t2, material);
    AddFace(o, v0, v2, v3, t0, t2, t3, material);
}

// Four walls and a roof; texture coordinates count facade tiles of 32 units.
void AddBox(MeshObject& o, const Box& b, int32_t wallMaterial, int32_t roofMaterial)
{
    const float tile = 32.0f;
    const float w = (b.x1 - b.x0) / tile, d = (b.z1 - b.z0) / tile, h = (b.height - b.base) / tile;
    const Vec3 p000(b.x0, b.base, b.z0), p100(b.x1, b.base, b.z0), p101(b.x1, b.base, b.z1), p001(b.x0, b.base, b.z1);
    const Vec3 p010(b.x0, b.height, b.z0), p110(b.x1, b.height, b.z0), p111(b.x1, b.height, b.z1),
        p011(b.x0, b.height, b.z1);
    Quad(o, p001, p101, p111, p011, w, h, wallMaterial);                  // +z
    Quad(o, p100, p000, p010, p110, w, h, wallMaterial);                  // -z
    Quad(o, p101, p100, p110, p111, d, h, wallMaterial);                  // +x
    Quad(o, p000, p001, p011, p010, d, h, wallMaterial);                  // -x
    Quad(o, p011, p111, p110, p010, w, d, roofMaterial);                  // roof
    if (b.base > 0) Quad(o, p000, p100, p101, p001, w, d, roofMaterial);  // underside
}

}  // namespace

Model BuildCity()
{
    Model city;
    // Material 0 and 1 are textures; the rest give untextured blocks their
    // flat colours.
    AddMaterial(city, kCityFacadeTexture, 255, 255, 255);
    AddMaterial(city, kCityPavementTexture, 255, 255, 255);
    const uint8_t kColours[][3] = {{255, 60, 170}, {40, 220, 255}, {255, 170, 40}, {140, 80, 255}, {80, 255, 150}};
    const int kColourCount = 5;
    for (int i = 0; i < kColourCount; ++i)
        AddMaterial(city, "block", kColours[i][0], kColours[i][1], kColours[i][2]);

    const std::vector<Vec3> flight = Flight();

    // The ground: a large plaza of pavement tiles under the whole flight.
    {
        MeshObject& ground = AddObject(city, "ground", true, 1);
        const float x0 = -400, x1 = 100, z0 = -140, z1 = 140;
        const float step = 100;
        for (float x = x0; x < x1; x += step)
            for (float z = z0; z < z1; z += step) {
                float xe = std::min(x + step, x1), ze = std::min(z + step, z1);
                Quad(ground, Vec3(x, 0, ze), Vec3(xe, 0, ze), Vec3(xe, 0, z), Vec3(x, 0, z), (xe - x) / 64,
                     (ze - z) / 64, 1);
            }
    }

    // Blocks on a street grid: textured office blocks and coloured glass
    // blocks, each as tall as the flight above it allows.
    Random random{0x51C17Bu};
    std::vector<Box> textured;
    std::vector<std::vector<Box>> coloured(kColourCount);
    const float pitch = 24.0f, street = 8.0f, margin = 9.0f;
    for (float x = -380; x < 80; x += pitch)
        for (float z = -120; z < 120; z += pitch) {
            float r = random.Next();
            // Some lots stay empty: squares to look down into.
            if (r < 0.12f) continue;
            const float inset = 1.0f + 3.0f * random.Next();
            Box b{x + street / 2 + inset, z + street / 2 + inset, x + pitch - street / 2 - inset,
                  z + pitch - street / 2 - inset, 0};
            // Taller towards the middle of the flight, with a few landmarks.
            float want = 8.0f + 40.0f * random.Next() * random.Next();
            if (random.Next() < 0.08f) want = 70.0f + 40.0f * random.Next();
            // Lower it until the camera passes clear of it.
            b.height = want;
            while (b.height > 4.0f && Clearance(flight, b) < margin)
                b.height -= 4.0f;
            if (b.height < 6.0f) continue;
            if (random.Next() < 0.55f) textured.push_back(b);
            else coloured[static_cast<size_t>(random.Next() * kColourCount) % kColourCount].push_back(b);
        }
    // Cubes floating over the city, so that the views up into the sky where
    // the flight looks out of the streets are not empty.
    for (int i = 0; i < 300; ++i) {
        const float size = 3.0f + 6.0f * random.Next();
        const float x = -300.0f + 380.0f * random.Next(), z = -100.0f + 200.0f * random.Next();
        const float y = 45.0f + 100.0f * random.Next();
        Box b{x, z, x + size, z + size, y + size, y};
        if (Clearance(flight, b) < margin) continue;
        coloured[static_cast<size_t>(random.Next() * kColourCount) % kColourCount].push_back(b);
    }
    MeshObject& offices = AddObject(city, "offices", true, 0);
    for (const Box& b : textured)
        AddBox(offices, b, 0, 1);
    for (int i = 0; i < kColourCount; ++i) {
        MeshObject& glass = AddObject(city, "glass", false, static_cast<uint32_t>(2 + i));
        for (const Box& b : coloured[static_cast<size_t>(i)])
            AddBox(glass, b, 2 + i, 2 + i);
    }
    return city;
}

float CityClearance(const Model& city)
{
    const std::vector<Vec3> flight = Flight();
    float best = 1e9f;
    for (const MeshObject& o : city.objects) {
        if (o.material == 1) continue;  // the ground
        for (const Face& f : o.faces) {
            // Every face lies in an axis-aligned plane: the distance to its
            // bounding box is never more than the distance to the face.
            Box b{1e9f, 1e9f, -1e9f, -1e9f, 0};
            float y0 = 1e9f, y1 = -1e9f;
            for (int c = 0; c < 3; ++c) {
                const Vec3& v = o.vertices[static_cast<size_t>(f.vertex[c])];
                b.x0 = std::min(b.x0, v.x);
                b.x1 = std::max(b.x1, v.x);
                b.z0 = std::min(b.z0, v.z);
                b.z1 = std::max(b.z1, v.z);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
            for (const Vec3& p : flight) {
                float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
                float dy = std::max({y0 - p.y, 0.0f, p.y - y1});
                float dz = std::max({b.z0 - p.z, 0.0f, p.z - b.z1});
                best = std::min(best, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
    }
    return best;
}
