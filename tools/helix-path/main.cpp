// helix-path: prints the 161 camera keys of HelixScene as a C++ table.
//
// Run once by hand; its output is pasted into scenes/helix_scene.cpp, so
// the scene never builds the path itself. The camera comes straight down the
// vertical axis, circles the model at a swinging height and climbs back up
// the axis. Thirteen keys are fixed: the path passes exactly through them.
// Everything else follows from monotone cubic (Fritsch-Carlson) curves
// through a few control values, so the extremes sit at control keys and
// nothing overshoots: x, y in the circle part are built from a radius and an
// unwrapped angle, z from one curve over the whole path.
//
//   helix-path [-v] > table.txt   (ranges go to stderr; -v lists every key)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kKeys = 161;
const double kPi = 3.14159265358979323846;

struct Row {
    int key;
    float x, y, z;
};

// Coordinates are z up, as the scene's table holds them.
const Row kFixed[] = {
    {0, 0.2591f, 1.7087f, 188},          {5, 0.2599f, 1.7378f, 66.276f},      {9, -0.053f, 0.6662f, 21.759f},
    {10, -0.5096f, -0.8449f, 21.8822f},  {20, 11.9117f, 42.9769f, -25.8491f}, {40, -43.6644f, -22.8269f, 61.0843f},
    {60, 46.2504f, 29.521f, 9.4186f},    {80, -45.3363f, 13.5593f, -42.181f}, {100, 31.521f, 9.5632f, 94.4485f},
    {120, -37.808f, 9.7567f, -17.0614f}, {140, -12.4005f, 3.1185f, 7.1713f},  {150, 1.6679f, 0.2718f, 63.6599f},
    {160, 1.7716f, -0.3565f, 151.8194f},
};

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

const Row& Fixed(int key)
{
    for (const Row& r : kFixed)
        if (r.key == key) return r;
    return kFixed[0];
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

std::vector<Point> Heights()
{
    return {
        {0, 188},       {5, 66.276}, {9, 21.759},     {10, 21.8822}, {20, -25.8491}, {27, -64},
        {40, 61.0843},  {47, 72},    {60, 9.4186},    {70, -88.94},  {80, -42.181},  {97, 95},
        {100, 94.4485}, {110, -40},  {120, -17.0614}, {140, 7.1713}, {150, 63.6599}, {160, 151.8194},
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
    for (const Row& r : kFixed) {
        keys[r.key][0] = r.x;
        keys[r.key][1] = r.y;
        keys[r.key][2] = r.z;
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
        if (k % 10 == 0) printf("   // %d", k);
        printf("\n");
    }
    return 0;
}
