// helix-path: writes scenes/helix_scene_keys.h, the 161 camera keys of
// HelixScene, so the scene never builds the path itself.
//
// The camera comes straight down the vertical axis, circles the model at a
// swinging height and climbs back up the axis. Thirteen keys are fixed: the
// path passes exactly through them, and they are read from the header as it
// stands, so a new path is made by editing them there and running the tool
// again. Everything else follows from monotone cubic (Fritsch-Carlson)
// curves through a few control values, so the extremes sit at control keys
// and nothing overshoots: x, y in the circle part are built from a radius
// and an unwrapped angle, z from one curve over the whole path.
//
//   helix-path [-v] > scenes/helix_scene_keys.h   (ranges go to stderr; -v lists every key)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scenes/helix_scene_keys.h"

namespace {

const int kKeys = kHelixSceneCameraKeys;
const double kPi = 3.14159265358979323846;

struct Row {
    int key;
    float x, y, z;
};

const int kFixedKeys[] = {0, 5, 9, 10, 20, 40, 60, 80, 100, 120, 140, 150, 160};

const char kHeaderTop[] =
    "#ifndef QUORVEX_SCENES_HELIX_SCENE_KEYS_H\n"
    "#define QUORVEX_SCENES_HELIX_SCENE_KEYS_H\n"
    "\n"
    "// HelixScene's camera keys, z up; the scene draws (x, y, z) at GL\n"
    "// (x, z, -y). Down the axis (keys 0-9), around the model (10-140), up the\n"
    "// axis again (140-160). Written by tools/helix-path, which keeps keys 0, 5,\n"
    "// 9, 10, 20, 40, 60, 80, 100, 120, 140, 150 and 160 as they stand here and\n"
    "// works out the others from them: edit those, then run\n"
    "// helix-path > scenes/helix_scene_keys.h\n"
    "inline constexpr int kHelixSceneCameraKeys = 161;\n"
    "\n"
    "// clang-format off\n"
    "inline constexpr float kHelixSceneCameraKeyTable[kHelixSceneCameraKeys][3] = {\n";
const char kHeaderBottom[] =
    "};\n"
    "// clang-format on\n"
    "\n"
    "#endif\n";

struct Point {
    double key, value;
};

// Monotone cubic through the points (ascending keys), evaluated at k.
double Monotone(const std::vector<Point>& p, double k)
{
    size_t n = p.size();
    if (k <= p[0].key) return p[0].value;
    if (k >= p[n - 1].key) return p[n - 1].value;
    std::vector<double> slope(n - 1), tangent(n);
    for (size_t i = 0; i + 1 < n; ++i)
        slope[i] = (p[i + 1].value - p[i].value) / (p[i + 1].key - p[i].key);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (size_t i = 1; i + 1 < n; ++i) {
        double a = slope[i - 1], b = slope[i];
        if (a * b <= 0) {
            tangent[i] = 0;  // a turning point stays at its control value
        } else {
            double wa = 2 * (p[i + 1].key - p[i].key) + (p[i].key - p[i - 1].key);
            double wb = (p[i + 1].key - p[i].key) + 2 * (p[i].key - p[i - 1].key);
            tangent[i] = (wa + wb) / (wa / a + wb / b);
        }
    }
    size_t i = 0;
    while (k > p[i + 1].key)
        ++i;
    double h = p[i + 1].key - p[i].key, s = (k - p[i].key) / h;
    double s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p[i].value + (s3 - 2 * s2 + s) * h * tangent[i] +
           (3 * s2 - 2 * s3) * p[i + 1].value + (s3 - s2) * h * tangent[i + 1];
}

// A fixed key as the header holds it: z up.
Row Fixed(int key)
{
    const float* k = kHelixSceneCameraKeyTable[key];
    return {key, k[0], k[1], k[2]};
}

double Radius(int key) { return std::hypot(Fixed(key).x, Fixed(key).y); }

// The angle of each fixed circle key, unwrapped so the camera always turns
// the same way (counter-clockwise seen from +z) by less than a turn between
// two fixed keys.
std::vector<Point> Angles()
{
    const int keys[] = {10, 20, 40, 60, 80, 100, 120, 140};
    std::vector<Point> out;
    double last = 0;
    for (int k : keys) {
        double a = std::atan2(Fixed(k).y, Fixed(k).x) * 180 / kPi;
        if (!out.empty()) {
            while (a < last)
                a += 360;
            while (a >= last + 360)
                a -= 360;
        }
        out.push_back({double(k), a});
        last = a;
    }
    return out;
}

std::vector<Point> Radii()
{
    return {
        {10, Radius(10)},   {14, 24},   {20, Radius(20)},   {30, 45},         {37, 45.2},         {40, Radius(40)},
        {47, 52.4},         {48, 53.9}, {49, 56.5},         {52, 63.6},       {54, 57.3},         {56, 53.4},
        {60, Radius(60)},   {69, 50.4}, {78, 51},           {80, Radius(80)}, {83, 41.5},         {90, 36},
        {100, Radius(100)}, {110, 40},  {120, Radius(120)}, {130, 30},        {140, Radius(140)},
    };
}

// A fixed key's height as the decimal the header writes, not as its float:
// the curve through the heights is made of the decimals.
double Height(int key) { return std::round(Fixed(key).z * 1e4) / 1e4; }

std::vector<Point> Heights()
{
    return {
        {0, Height(0)},     {5, Height(5)},     {9, Height(9)},     {10, Height(10)}, {20, Height(20)},
        {27, -64},          {40, Height(40)},   {47, 72},           {60, Height(60)}, {70, -88.94},
        {80, Height(80)},   {97, 95},           {100, Height(100)}, {110, -40},       {120, Height(120)},
        {140, Height(140)}, {150, Height(150)}, {160, Height(160)},
    };
}

struct Vec {
    double x, y, z;
};

Vec Circle(int key, const std::vector<Point>& angle, const std::vector<Point>& radius)
{
    double a = Monotone(angle, key) * kPi / 180, r = Monotone(radius, key);
    return {r * std::cos(a), r * std::sin(a), 0};
}

// Cartesian curve through the fixed axis keys, joined to the circle by two
// circle keys so the join keeps its direction.
std::vector<Point> AxisCurve(const std::vector<Point>& fixed, const std::vector<Point>& joins)
{
    std::vector<Point> all = fixed;
    all.insert(all.end(), joins.begin(), joins.end());
    for (size_t i = 1; i < all.size(); ++i)
        for (size_t j = i; j > 0 && all[j].key < all[j - 1].key; --j)
            std::swap(all[j], all[j - 1]);
    return all;
}

}  // namespace

int main(int argc, char** argv)
{
    bool verbose = argc > 1 && strcmp(argv[1], "-v") == 0;
    std::vector<Point> angle = Angles(), radius = Radii(), height = Heights();
    Vec c11 = Circle(11, angle, radius), c12 = Circle(12, angle, radius);
    Vec c130 = Circle(130, angle, radius), c135 = Circle(135, angle, radius);
    std::vector<Point> headX =
        AxisCurve({{0, Fixed(0).x}, {5, Fixed(5).x}, {9, Fixed(9).x}, {10, Fixed(10).x}}, {{11, c11.x}, {12, c12.x}});
    std::vector<Point> headY =
        AxisCurve({{0, Fixed(0).y}, {5, Fixed(5).y}, {9, Fixed(9).y}, {10, Fixed(10).y}}, {{11, c11.y}, {12, c12.y}});
    std::vector<Point> tailX =
        AxisCurve({{140, Fixed(140).x}, {150, Fixed(150).x}, {160, Fixed(160).x}}, {{130, c130.x}, {135, c135.x}});
    std::vector<Point> tailY =
        AxisCurve({{140, Fixed(140).y}, {150, Fixed(150).y}, {160, Fixed(160).y}}, {{130, c130.y}, {135, c135.y}});

    float keys[kKeys][3];
    for (int k = 0; k < kKeys; ++k) {
        Vec p;
        if (k <= 10) p = {Monotone(headX, k), Monotone(headY, k), 0};
        else if (k >= 140) p = {Monotone(tailX, k), Monotone(tailY, k), 0};
        else p = Circle(k, angle, radius);
        p.z = Monotone(height, k);
        keys[k][0] = static_cast<float>(p.x);
        keys[k][1] = static_cast<float>(p.y);
        keys[k][2] = static_cast<float>(p.z);
    }
    for (int k = 0; k < kKeys; ++k) {
        // Generated keys keep four decimals, as the fixed ones do.
        for (int c = 0; c < 3; ++c)
            keys[k][c] = static_cast<float>(std::round(keys[k][c] * 1e4) / 1e4);
    }
    // The fixed keys as given, not as the curves round them.
    for (int key : kFixedKeys) {
        const Row r = Fixed(key);
        keys[key][0] = r.x;
        keys[key][1] = r.y;
        keys[key][2] = r.z;
    }

    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    double maxRadius = 0, turned = 0;
    for (int k = 0; k < kKeys; ++k) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::fmin(lo[c], keys[k][c]);
            hi[c] = std::fmax(hi[c], keys[k][c]);
        }
        if (k >= 10 && k <= 140) maxRadius = std::fmax(maxRadius, std::hypot(keys[k][0], keys[k][1]));
    }
    if (verbose)
        for (int k = 0; k < kKeys; ++k)
            fprintf(stderr, "%3d r %7.2f angle %8.2f  %9.4f %9.4f %9.4f\n", k, std::hypot(keys[k][0], keys[k][1]),
                    Monotone(angle, k), keys[k][0], keys[k][1], keys[k][2]);
    turned = (Monotone(angle, 140) - Monotone(angle, 10)) / 360;
    fprintf(stderr, "x %.4f .. %.4f  y %.4f .. %.4f  z %.4f .. %.4f\n", lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
    fprintf(stderr, "circle: %.2f turns, radius at most %.2f\n", turned, maxRadius);

    printf("%s", kHeaderTop);
    for (int k = 0; k < kKeys; ++k) {
        char v[3][32];
        for (int c = 0; c < 3; ++c) {
            // The shortest of up to four decimals that reads back as the same float.
            for (int digits = 1; digits <= 9; ++digits) {
                snprintf(v[c], sizeof v[c], "%.*f", digits, keys[k][c]);
                if (strtof(v[c], nullptr) == keys[k][c]) break;
            }
        }
        printf("    {%sf, %sf, %sf},", v[0], v[1], v[2]);
        if (k % 10 == 0) printf("  // %d", k);
        printf("\n");
    }
    printf("%s", kHeaderBottom);
    return 0;
}
