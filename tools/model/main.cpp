// quorvex-model: converts models from modellers' formats into the player's
// chunk format, and shows what the player reads from a chunk file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/register_scene_types.h"
#include "bounds.h"
#include "convert.h"
#include "framing.h"
#include "geometry/model.h"
#include "geometry/model_writer.h"
#include "info.h"
#include "platform/message_box.h"

namespace {

// Exit statuses: 2 is for bad arguments and, for info, for a file that cannot be read. 1 is for a
// failed conversion or write, or for an info run whose loader reported warnings.
enum { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

void Usage(FILE* out)
{
    fprintf(out,
            "usage: quorvex-model convert IN OUT.bin [--flip-yz] [--scale S | --fit SIZE] [--center]\n"
            "                     [--translate X,Y,Z]\n"
            "       quorvex-model info FILE.bin [--json]\n"
            "\n"
            "convert  reads IN (Wavefront OBJ with its MTL, glTF 2.0 .gltf/.glb, and every\n"
            "         other format the importer knows) and writes the player's model file.\n"
            "         --flip-yz   turns a Z-up model Y-up: (x, y, z) becomes (x, z, -y)\n"
            "         --scale S   multiplies every position by S\n"
            "         --fit SIZE  scales the model so that its largest side is SIZE\n"
            "         --center    moves the centre of the model's box to the origin\n"
            "         --translate X,Y,Z  then moves the model by (X, Y, Z)\n"
            "         It warns when the model is far from what the scene that reads OUT.bin\n"
            "         frames, and when a texture is missing, a placeholder or unreadable.\n"
            "info     prints what the player reads from FILE.bin, with the box around what\n"
            "         it draws; exit status 0 when every chunk was read, 1 when some were\n"
            "         skipped, 2 when it cannot be read.\n"
            "         --json      one JSON object instead of text\n");
}

// Appends the whole file to bytes in 64 KiB blocks. Returns false when the file cannot be opened
// or a read error occurs; anything read before the error stays in bytes.
bool ReadFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    uint8_t block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes->insert(bytes->end(), block, block + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// argc and argv begin after the word info. A bare "-" counts as the path, because the option test
// needs a second character.
int Info(int argc, char** argv)
{
    const char* path = nullptr;
    bool json = false;
    for (int i = 0; i < argc; ++i) {
        if (!strcmp(argv[i], "--json")) {
            json = true;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            fprintf(stderr, "quorvex-model: unknown option %s\n", argv[i]);
            return kExitUsage;
        } else if (!path) {
            path = argv[i];
        } else {
            fprintf(stderr, "quorvex-model: info takes one file\n");
            return kExitUsage;
        }
    }
    if (!path) {
        Usage(stderr);
        return kExitUsage;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        fprintf(stderr, "quorvex-model: cannot read %s: %s\n", path, strerror(errno));
        // An unreadable input gives status 2, as the usage text promises for info.
        return kExitUsage;
    }
    Model model;
    ModelLoadReport report;
    // The load result is not checked: whatever the loader read is printed. Skipped chunks appear
    // only as report warnings, and those decide the exit status.
    LoadModelFromMemory(model, bytes.data(), bytes.size(), &report);
    if (json) PrintModelJson(stdout, model, report);
    else PrintModelText(stdout, model, report);
    return report.warnings.empty() ? kExitOk : kExitFailed;
}

bool ParseScale(const char* text, float* scale)
{
    char* end = nullptr;
    errno = 0;
    double v = strtod(text, &end);
    // Accepts only a whole string holding a positive number no larger than 1e30. The !(v > 0.0)
    // test also rejects NaN, *end rejects trailing text such as "2x", and errno catches overflow.
    // So 0.5 passes, while 0, -3 and 1e40 fail.
    if (errno || end == text || *end || !(v > 0.0) || v > 1e30) return false;
    *scale = static_cast<float>(v);
    return true;
}

// "X,Y,Z": three finite numbers.
bool ParseOffset(const char* text, Vec3* offset)
{
    float v[3];
    const char* p = text;
    // Reads three numbers separated by commas. "1,2.5,-3" gives (1, 2.5, -3). "1,2" fails because
    // the second number is not followed by a comma, and "1,2,3," fails on the leftover text
    // checked after the loop. Because strtod skips leading spaces, "1, 2, 3" is accepted.
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        errno = 0;
        double d = strtod(p, &end);
        // The range test rejects NaN and infinities, as well as magnitudes of 1e30 or more.
        if (errno || end == p || !(d > -1e30 && d < 1e30)) return false;
        v[i] = static_cast<float>(d);
        if (i < 2 && *end != ',') return false;
        p = end + (i < 2 ? 1 : 0);
    }
    if (*p) return false;
    *offset = Vec3(v[0], v[1], v[2]);
    return true;
}

std::string Point(const Vec3& p)
{
    char text[96];
    snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
             static_cast<double>(p.z));
    return text;
}

int Convert(int argc, char** argv)
{
    ConvertOptions options;
    std::vector<std::string> files;
    bool scaled = false;
    for (int i = 0; i < argc; ++i) {
        if (!strcmp(argv[i], "--flip-yz")) {
            options.flipYZ = true;
        } else if (!strcmp(argv[i], "--center") || !strcmp(argv[i], "--centre")) {
            options.center = true;
        } else if (!strcmp(argv[i], "--scale") || !strcmp(argv[i], "--fit")) {
            // argv[i][2] is the letter after "--", so 's' selects scale and the only other match,
            // --fit, selects fit.
            float* value = argv[i][2] == 's' ? &options.scale : &options.fit;
            if (i + 1 >= argc || !ParseScale(argv[i + 1], value)) {
                fprintf(stderr, "quorvex-model: %s needs a positive number\n", argv[i]);
                return kExitUsage;
            }
            // The value is parsed before this check, so a second --scale or --fit with a bad
            // number reports the bad number first. Giving --scale twice is refused the same way as
            // mixing --scale with --fit.
            if (scaled) {
                fprintf(stderr, "quorvex-model: --scale and --fit both set the size; give one of them\n");
                return kExitUsage;
            }
            scaled = true;
            ++i;
        } else if (!strcmp(argv[i], "--translate")) {
            if (i + 1 >= argc || !ParseOffset(argv[i + 1], &options.translate)) {
                fprintf(stderr, "quorvex-model: --translate needs X,Y,Z, three numbers with commas between\n");
                return kExitUsage;
            }
            ++i;
        } else if (argv[i][0] == '-' && argv[i][1]) {
            fprintf(stderr, "quorvex-model: unknown option %s\n", argv[i]);
            return kExitUsage;
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.size() != 2) {
        Usage(stderr);
        return kExitUsage;
    }
    options.input = files[0];
    options.output = files[1];

    Model model;
    ConvertSummary summary;
    std::string error;
    std::vector<uint8_t> bytes;
    // Both steps report into error. The model is converted and encoded into bytes before the
    // output is opened, so a failed conversion creates no output file.
    if (!ConvertModel(options, &model, &summary, &error) || !WriteModel(model, &bytes, &error)) {
        fprintf(stderr, "quorvex-model: cannot convert %s: %s\n", options.input.c_str(), error.c_str());
        return kExitFailed;
    }
    FILE* f = fopen(options.output.c_str(), "wb");
    // fclose is checked as well, because buffered data may only be written, and may only fail,
    // when the file is closed.
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        fprintf(stderr, "quorvex-model: cannot write %s\n", options.output.c_str());
        return kExitFailed;
    }

    fprintf(stderr, "quorvex-model: %s -> %s: %zu objects, %d faces, %zu materials\n", options.input.c_str(),
            options.output.c_str(), model.objects.size(), summary.faces, model.materials.size());
    for (size_t i = 0; i < model.objects.size(); ++i) {
        const MeshObject& o = model.objects[i];
        fprintf(
            stderr, "  object %zu \"%s\": %d vertices, %d faces, %s\n", i, o.name, o.vertexCount, o.faceCount,
            o.textured ? (std::string("texture \"") + model.materials[o.material].name + "\"").c_str() : "flat colour");
    }
    for (const std::string& file : summary.writtenFiles)
        fprintf(stderr, "  wrote the embedded picture %s\n", file.c_str());
    const ModelBounds bounds = DrawnBounds(model);
    if (!bounds.empty) {
        const Vec3 size = bounds.Size();
        fprintf(stderr, "  box %s to %s, size %g x %g x %g, centre %s\n", Point(bounds.min).c_str(),
                Point(bounds.max).c_str(), static_cast<double>(size.x), static_cast<double>(size.y),
                static_cast<double>(size.z), Point(bounds.Centre()).c_str());
    }
    for (const std::string& note : summary.notes)
        fprintf(stderr, "  note: %s\n", note.c_str());
    // The framing is chosen by the output's file name, not by its contents. Only a name that a
    // registered scene type reads gets size and position warnings; FramingWarnings gives none for
    // an empty box. Any other name gets a note listing the names that would work.
    if (const ModelFraming* framing = FramingForFile(options.output)) {
        for (const std::string& w : FramingWarnings(*framing, bounds))
            fprintf(stderr, "warning: %s\n", w.c_str());
    } else {
        fprintf(stderr, "  note: the player reads models only as %s: pack this one under one of those names\n",
                ModelFileNames().c_str());
    }
    std::vector<std::string> loads;
    for (const ModelTexture& t : summary.textures) {
        // CheckTexture may change which file to load, for example to a .png of the same stem. The
        // loadtexture line therefore uses advice.loadFile but keeps the texture's own name, which
        // is the name the faces bind.
        const TextureAdvice advice = CheckTexture(t);
        for (const std::string& w : advice.warnings)
            fprintf(stderr, "warning: %s\n", w.c_str());
        loads.push_back("  loadtexture \"" + advice.loadFile + "\" \"" + t.name + "\" yes yes yes");
    }
    if (!loads.empty()) {
        fprintf(stderr, "textures the script must load, each under the name its faces bind:\n");
        for (const std::string& line : loads)
            fprintf(stderr, "%s\n", line.c_str());
    }
    // Framing and texture warnings do not change the status: once the file is written, the run
    // succeeds.
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    // The framing warnings read the model scene types' tables.
    RegisterSceneTypes();
    // A picture reader's complaint goes to the terminal, never into a box.
    SetMessageBoxMode(kMessageBoxNonInteractive);
    // Passing argv + 2 gives each subcommand only the arguments after its word, so their loops
    // start at index 0.
    if (argc >= 2 && !strcmp(argv[1], "convert")) return Convert(argc - 2, argv + 2);
    if (argc >= 2 && !strcmp(argv[1], "info")) return Info(argc - 2, argv + 2);
    if (argc >= 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
        Usage(stdout);
        return kExitOk;
    }
    Usage(stderr);
    return kExitUsage;
}
