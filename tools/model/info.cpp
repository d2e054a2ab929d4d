/*
 * Prints a loaded Model and the loader's report in two forms: readable lines, or a single JSON
 * object. Both forms walk the same data in the same order: the object and material counts, each
 * stored object, each stored material, the box DrawnBounds gives, and then the report's warnings.
 * The text form flags objects at or past objectCount. The JSON form also lists every face.
 * JsonString and JsonNumber keep the JSON parseable: names and warnings are escaped byte by byte,
 * and numbers that are not finite become null.
 */
#include "info.h"

#include <cmath>

#include "bounds.h"

namespace {

// A JSON number; JSON has no word for what is not finite.
std::string JsonNumber(float v)
{
    // NaN or an infinity would print as nan or inf, which JSON readers reject, so a box built from
    // broken positions still yields a parseable document.
    if (!std::isfinite(v)) return "null";
    char text[32];
    // Nine significant digits are enough for a float printed here and read back as a float to come
    // back to the same value.
    snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string JsonPoint(const Vec3& p)
{
    return "[" + JsonNumber(p.x) + "," + JsonNumber(p.y) + "," + JsonNumber(p.z) + "]";
}

}  // namespace

void PrintModelText(FILE* out, const Model& model, const ModelLoadReport& report)
{
    fprintf(out, "objectCount %d, %zu objects stored\n", static_cast<int>(model.objectCount), model.objects.size());
    fprintf(out, "materialCount %d, %zu materials stored\n", static_cast<int>(model.materialCount),
            model.materials.size());
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        // An object whose index is at or past objectCount is still listed, because the file stores
        // it, but it gets a note: with objectCount 2 and three stored objects, object 2 is marked
        // as not drawn.
        fprintf(out, "object %zu \"%s\": %s, material %u, %zu vertices, %zu normals, %zu texcoords, %zu faces%s\n", i,
                o.name, o.textured ? "textured" : "untextured", static_cast<unsigned>(o.material), o.vertices.size(),
                o.normals.size(), o.texCoords.size(), o.faces.size(),
                static_cast<int64_t>(i) < model.objectCount ? "" : " (not drawn: past objectCount)");
    }
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const Material& m = model.materials[i];
        fprintf(out, "material %zu \"%s\": colour %u %u %u\n", i, m.name, m.colour[0], m.colour[1], m.colour[2]);
    }
    const ModelBounds b = DrawnBounds(model);
    // An empty box means DrawnBounds found nothing to draw, so the line says so instead of
    // printing corners.
    if (b.empty) {
        fprintf(out, "box: none (nothing is drawn)\n");
    } else {
        const Vec3 size = b.Size();
        const Vec3 c = b.Centre();
        fprintf(out, "box (%g, %g, %g) to (%g, %g, %g), size %g x %g x %g, centre (%g, %g, %g)\n",
                static_cast<double>(b.min.x), static_cast<double>(b.min.y), static_cast<double>(b.min.z),
                static_cast<double>(b.max.x), static_cast<double>(b.max.y), static_cast<double>(b.max.z),
                static_cast<double>(size.x), static_cast<double>(size.y), static_cast<double>(size.z),
                static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z));
    }
    for (const std::string& w : report.warnings)
        fprintf(out, "warning: %s\n", w.c_str());
}

std::string JsonString(const char* text)
{
    std::string s = "\"";
    // Bytes are read as unsigned so that values above 0x7f compare as 128..255 rather than as
    // negative numbers.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            s += escape;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

void PrintModelJson(FILE* out, const Model& model, const ModelLoadReport& report)
{
    // The counts come first and the arrays follow. Each item but the first is preceded by a comma
    // (the i ? "," : "" pattern), so no trailing comma appears.
    fprintf(out, "{\"objectCount\":%d,\"materialCount\":%d,\"objects\":[", static_cast<int>(model.objectCount),
            static_cast<int>(model.materialCount));
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        fprintf(out,
                "%s{\"name\":%s,\"textured\":%s,\"material\":%u,\"vertices\":%zu,\"normals\":%zu,"
                "\"texcoords\":%zu,\"faces\":%zu,\"faceList\":[",
                i ? "," : "", JsonString(o.name).c_str(), o.textured ? "true" : "false",
                static_cast<unsigned>(o.material), o.vertices.size(), o.normals.size(), o.texCoords.size(),
                o.faces.size());
        for (size_t k = 0; k < o.faces.size(); ++k) {
            const Face& f = o.faces[k];
            // Each face is a seven-number array: three vertex indices, then three
            // texture-coordinate indices, then the face's material.
            fprintf(out, "%s[%d,%d,%d,%d,%d,%d,%d]", k ? "," : "", f.vertex[0], f.vertex[1], f.vertex[2], f.texCoord[0],
                    f.texCoord[1], f.texCoord[2], f.material);
        }
        fprintf(out, "]}");
    }
    fprintf(out, "],\"materials\":[");
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const Material& m = model.materials[i];
        fprintf(out, "%s{\"name\":%s,\"colour\":[%u,%u,%u]}", i ? "," : "", JsonString(m.name).c_str(), m.colour[0],
                m.colour[1], m.colour[2]);
    }
    const ModelBounds b = DrawnBounds(model);
    if (b.empty) {
        // The materials array is closed here in both branches, because the box key follows it
        // directly.
        fprintf(out, "],\"box\":null");
    } else {
        fprintf(out, "],\"box\":{\"min\":%s,\"max\":%s,\"size\":%s,\"centre\":%s}", JsonPoint(b.min).c_str(),
                JsonPoint(b.max).c_str(), JsonPoint(b.Size()).c_str(), JsonPoint(b.Centre()).c_str());
    }
    fprintf(out, ",\"warnings\":[");
    for (size_t i = 0; i < report.warnings.size(); ++i)
        fprintf(out, "%s%s", i ? "," : "", JsonString(report.warnings[i].c_str()).c_str());
    fprintf(out, "]}\n");
}
