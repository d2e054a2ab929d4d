#include "framing.h"

#include <cmath>
#include <cstdio>

#include "base/name.h"
#include "core/scene_type_info.h"

namespace {

// CubeScene flies its eye through x -230 .. 2, heights 16 .. 86 and z -35 .. 47
// (GL units), looking at points from x -356 to 3: a set the camera moves
// through, like the sample city (500 x 151 x 280 around (-150, 76, 0)).
// HelixScene circles the vertical axis at 30 to 55 units, passing 15 from the
// origin, looking at (0.26, -30, 0), with its flares on rings of radius 20 at
// heights -20 and 20 that the model hides in turn: a model about 50 across
// at the origin, like the sample spinning top (49 x 61 x 49).
const ModelFraming kFramings[] = {
    {"CubeScene", Vec3(-150, 45, 0), 500, 50, 5000, 500, "the sample city: 500 x 151 x 280 around (-150, 76, 0)",
     "--fit 100 --center --translate -150,45,0 for one object the camera passes"},
    {"HelixScene", Vec3(0, 0, 0), 50, 12, 130, 25, "the sample spinning top: 49 x 61 x 49 around (0, -7, 0)",
     "--fit 50 --center"},
};

std::string BaseName(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Number(float v)
{
    char text[32];
    snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
    return text;
}

std::string Point(const Vec3& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")"; }

}  // namespace

const ModelFraming* FramingForFile(const std::string& path)
{
    const std::string name = BaseName(path);
    for (const ModelFraming& f : kFramings) {
        const SceneTypeInfo* type = FindSceneTypeInfo(f.typeName);
        if (!type) continue;
        for (const char* file : type->files) {
            if (file && SameName(file, name.c_str())) return &f;
        }
    }
    return nullptr;
}

std::string ModelFileNames()
{
    std::string names;
    for (const ModelFraming& f : kFramings) {
        const SceneTypeInfo* type = FindSceneTypeInfo(f.typeName);
        if (!type) continue;
        for (const char* file : type->files) {
            if (!file) continue;
            names += (names.empty() ? "" : ", ") + std::string(file) + " (" + f.typeName + ")";
        }
    }
    return names;
}

std::vector<std::string> FramingWarnings(const ModelFraming& framing, const ModelBounds& bounds)
{
    std::vector<std::string> warnings;
    if (bounds.empty) return warnings;
    const std::string scene = framing.typeName;
    const float largest = bounds.Largest();
    const std::string across = "the model is " + Number(largest) + " units across; " + scene +
                               "'s camera frames a model of about " + Number(framing.size) + " (" + framing.example +
                               ")";
    if (largest < framing.smallest) {
        warnings.push_back(across + ", so it shows as a speck: try " + framing.mend);
    } else if (largest > framing.largest) {
        warnings.push_back(across + ", so the camera is inside it: try " + framing.mend);
    }
    const Vec3 c = bounds.Centre();
    const Vec3& f = framing.centre;
    const float away = std::sqrt((c.x - f.x) * (c.x - f.x) + (c.y - f.y) * (c.y - f.y) + (c.z - f.z) * (c.z - f.z));
    if (away > framing.farthest) {
        std::string mend = "--center";
        if (f.x != 0 || f.y != 0 || f.z != 0)
            mend += " --translate " + Number(f.x) + "," + Number(f.y) + "," + Number(f.z);
        warnings.push_back("the model's centre " + Point(c) + " is " + Number(away) + " units from " + Point(f) +
                           ", where " + scene + "'s camera looks, so it is out of view most of the time: try " + mend);
    }
    return warnings;
}
