// quorvex-model helping to place a model: the box info gives, what --fit,
// --center and --translate do to it, and the warnings convert gives about
// the camera's framing and the textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry/model.h"
#include "tests/support/tool_run.h"
#include "tests/tools/model/json_check.h"
#include "tools/demo-assets/image_writers.h"

namespace {

struct Box {
    float min[3];
    float max[3];
};

// A failed open ends only this helper, not the test that called it, and that test's later checks
// then fail.
void Spit(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The box around every vertex the player would draw, worked out here from
// the loaded file rather than by the tool.
Box BoxOf(const Model& m)
{
    // Starts inverted at plus and minus 1e30, so the first vertex sets both corners; a model with
    // no vertices keeps the inverted box.
    Box b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const MeshObject& o : m.objects) {
        for (const Vec3& v : o.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                b.min[i] = std::min(b.min[i], p[i]);
                b.max[i] = std::max(b.max[i], p[i]);
            }
        }
    }
    return b;
}

// A block from (1, 2, 3) to (3, 6, 4): 2 x 4 x 1, centred on (2, 4, 3.5).
const char kBlock[] =
    "o Block\n"
    "v 1 2 3\nv 3 2 3\nv 3 6 3\nv 1 6 3\nv 1 2 4\nv 3 2 4\nv 3 6 4\nv 1 6 4\n"
    "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 4 3 7 8\nf 1 4 8 5\nf 2 6 7 3\n";

class ModelPlace : public ToolFolderTest {
protected:
    // Runs quorvex-model with the given arguments; the tests read its exit status, standard output
    // and error text from the ToolRun.
    ToolRun Tool(const std::string& args) const { return RunTool("quorvex-model", args, "out.txt", "err.txt", ""); }

    // Reads the converted file back with the player's loader; the callers check the object count
    // rather than a load result.
    Model Load(const std::string& name) const
    {
        const std::string bytes = ReadWholeFile(dir + "/" + name);
        Model m;
        LoadModelFromMemory(m, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return m;
    }
};

struct PlaceCase {
    const char* options;
    Box want;
};

TEST_F(ModelPlace, FitCenterAndTranslateMoveTheBox)
{
    Spit(dir + "/block.obj", kBlock);
    // Worked against the block: centring subtracts (2, 4, 3.5); --fit 8 scales the largest side,
    // 4, by 2, so (1, 2, 3) becomes (2, 4, 6); --fit and --center give the same box in either
    // order; --center then --translate 10,0,-2.5 moves (-1, -2, -0.5) to (9, -2, -3).
    const PlaceCase cases[] = {
        {"", {{1, 2, 3}, {3, 6, 4}}},
        {"--center", {{-1, -2, -0.5f}, {1, 2, 0.5f}}},
        {"--centre", {{-1, -2, -0.5f}, {1, 2, 0.5f}}},
        // The largest side becomes 8, scaled about the origin.
        {"--fit 8", {{2, 4, 6}, {6, 12, 8}}},
        {"--fit 8 --center", {{-2, -4, -1}, {2, 4, 1}}},
        {"--center --fit 8", {{-2, -4, -1}, {2, 4, 1}}},
        {"--translate 10,-1,0.5", {{11, 1, 3.5f}, {13, 5, 4.5f}}},
        {"--center --translate 10,0,-2.5", {{9, -2, -3}, {11, 2, -2}}},
        {"--scale 0.5 --center", {{-0.5f, -1, -0.25f}, {0.5f, 1, 0.25f}}},
        // Turned first: (x, y, z) becomes (x, z, -y), then centred.
        {"--flip-yz --center", {{-1, -0.5f, -2}, {1, 0.5f, 2}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.options);
        ToolRun r = Tool(std::string("convert block.obj placed.bin ") + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        Model m = Load("placed.bin");
        ASSERT_EQ(m.objects.size(), 1u);
        const Box got = BoxOf(m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got.min[i], c.want.min[i], 1e-4f) << "axis " << i;
            EXPECT_NEAR(got.max[i], c.want.max[i], 1e-4f) << "axis " << i;
        }
        // Scaling and turning must leave every normal at unit length.
        for (const Vec3& n : m.objects[0].normals)
            EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-4f);
    }
}

TEST_F(ModelPlace, InfoGivesTheBoxAndCentreAsTextAndJson)
{
    Spit(dir + "/block.obj", kBlock);
    ASSERT_EQ(Tool("convert block.obj block.bin").status, 0);
    ToolRun text = Tool("info block.bin");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("box (1, 2, 3) to (3, 6, 4), size 2 x 4 x 1, centre (2, 4, 3.5)\n"), std::string::npos)
        << text.out;

    ToolRun json = Tool("info block.bin --json");
    EXPECT_EQ(json.status, 0);
    // Both checks are needed: the text must parse as a single JSON value and also hold the box
    // object in this exact spelling.
    EXPECT_TRUE(JsonCheck::OneValue(json.out)) << json.out;
    EXPECT_NE(json.out.find("\"box\":{\"min\":[1,2,3],\"max\":[3,6,4],\"size\":[2,4,1],\"centre\":[2,4,3.5]}"),
              std::string::npos)
        << json.out;

    // Nothing drawn, no box.
    Spit(dir + "/empty.bin", std::string(8, '\0'));
    ToolRun none = Tool("info empty.bin --json");
    EXPECT_TRUE(JsonCheck::OneValue(none.out)) << none.out;
    EXPECT_NE(none.out.find("\"box\":null"), std::string::npos) << none.out;
    EXPECT_NE(Tool("info empty.bin").out.find("box: none"), std::string::npos);
}

// Each bad option must be a usage error, exit status 2, and out.bin must not be written.
TEST_F(ModelPlace, BadPlacementOptionsAreUsageErrors)
{
    Spit(dir + "/block.obj", kBlock);
    const char* const bad[] = {"--fit",
                               "--fit 0",
                               "--fit -3",
                               "--fit 2 --scale 3",
                               "--translate",
                               "--translate 1,2",
                               "--translate a,b,c",
                               "--translate 1,2,3,4",
                               "--translate '1;2;3'"};
    for (const char* options : bad) {
        SCOPED_TRACE(options);
        ToolRun r = Tool(std::string("convert block.obj out.bin ") + options);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(ReadWholeFile(dir + "/out.bin", "none"), "none");
    }
    // A model with no size cannot be fitted.
    Spit(dir + "/flat.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");
    ToolRun flat = Tool("convert flat.obj out.bin --fit 4");
    EXPECT_EQ(flat.status, 1);
    EXPECT_NE(flat.err.find("--fit needs a model with a size"), std::string::npos) << flat.err;
}

// The output file name decides which scene's camera the model is judged against.
struct FramingCase {
    const char* output;
    const char* options;
    const char* warning;  // a piece of the one framing warning, or null for none
};

TEST_F(ModelPlace, WarnsWhenTheModelIsFarFromWhatItsSceneFrames)
{
    Spit(dir + "/block.obj", kBlock);
    // The block is 4 units across. "MODELPEONZA.BIN" has to give the same result as
    // "modelPeonza.bin", so the tool matches these names without regard to case.
    const FramingCase cases[] = {
        // As modellers make them: a few units, off the origin.
        {"modelPeonza.bin", "", "4 units across; HelixScene's camera frames a model of about 50"},
        {"modelCubos.bin", "", "4 units across; CubeScene's camera frames a model of about 500"},
        {"modelCubos.bin", "", "speck: try --fit 100 --center --translate -150,45,0"},
        {"modelPeonza.bin", "--fit 50 --center", nullptr},
        {"MODELPEONZA.BIN", "--fit 50 --center", nullptr},
        {"modelPeonza.bin", "--fit 1000 --center", "so the camera is inside it: try --fit 50 --center"},
        {"modelPeonza.bin", "--fit 50 --center --translate 200,0,0", "is 200 units from (0, 0, 0)"},
        {"modelCubos.bin", "--fit 300 --center --translate -150,45,0", nullptr},
        {"modelCubos.bin", "--fit 300 --center --translate 900,0,0", "try --center --translate -150,45,0"},
    };
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.options);
        // Status 0 in every case: framing warnings never stop the conversion.
        ToolRun r = Tool(std::string("convert block.obj ") + c.output + " " + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.warning) {
            EXPECT_NE(r.err.find("warning: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err.find("warning:"), std::string::npos) << r.err;
        }
    }
    // No scene reads a file of another name: the tool says which names it reads.
    ToolRun other = Tool("convert block.obj ship.bin");
    EXPECT_EQ(other.status, 0);
    EXPECT_NE(other.err.find("reads models only as modelCubos.bin (CubeScene), modelPeonza.bin (HelixScene)"),
              std::string::npos)
        << other.err;
}

TEST_F(ModelPlace, TheSampleSpinningTopSitsWhereHelixSceneLooks)
{
    // The sample model converts with no placement options, and its reported size, 49 x 61.2 x 49,
    // is close to the 50 HelixScene frames, so no framing warning may appear.
    ToolRun r = Tool("convert '" + std::string(QUORVEX_SOURCE_DIR) + "/demo/peonza.obj' modelPeonza.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("warning: the model"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("size 49 x 61.2 x 49"), std::string::npos) << r.err;
}

struct TextureCase {
    const char* mapKd;     // what the MTL names
    const char* file;      // the file written beside the model (null: none)
    const char* content;   // "png", "bmp", "exif" or "rle-tga"
    const char* warning;   // a piece of its warning, or null for none
    const char* loadLine;  // the loadtexture line the tool proposes
};

// Builds a 4 x 4 grey picture in the requested format; "exif" is a JPEG with no JFIF header and an
// APP1 Exif header instead. An unknown kind, such as the empty content of the cases with no file,
// gives an empty string.
std::string Picture(const std::string& kind)
{
    const std::vector<uint8_t> pixels(4 * 4 * 3, 128);
    std::vector<uint8_t> bytes;
    if (kind == "png") {
        bytes = EncodePng(pixels, 4, 4, 3);
    } else if (kind == "exif") {
        JpegOptions o;
        o.jfif = false;
        o.app1 = {'E', 'x', 'i', 'f', 0, 0};
        bytes = EncodeJpeg(pixels, 4, 4, o);
    } else if (kind == "bmp") {
        // A 1 x 1 BMP: file header, info header, one padded pixel.
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,  0, 0, 0, 1, 0,
                                     0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,   0, 0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 255, 0, 0, 0};
        bytes.assign(bmp, bmp + sizeof bmp);
    } else if (kind == "rle-tga") {
        const unsigned char tga[] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0x80, 1, 2, 3};
        bytes.assign(tga, tga + sizeof tga);
    }
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(ModelPlace, WarnsAboutTexturesThePlayerCannotShow)
{
    // Folders, backslashes and drive letters are cut from the names the script is given. The cases
    // with no warning require the tool to find pics\Tile.png in the folder pics and
    // C:\Art\slate.png as slate.png beside the model. Formats the player cannot read get a .png
    // name in the proposed loadtexture line.
    const TextureCase cases[] = {
        {"wood.png", "wood.png", "png", nullptr, "loadtexture \"wood.png\" \"wood.png\""},
        {"pics\\Tile.png", "pics/Tile.png", "png", nullptr, "loadtexture \"Tile.png\" \"Tile.png\""},
        {"C:\\Art\\slate.png", "slate.png", "png", nullptr, "loadtexture \"slate.png\" \"slate.png\""},
        {"gone.png", nullptr, "", "texture \"gone.png\" is not there", "loadtexture \"gone.png\" \"gone.png\""},
        {"$texture_dummy.bmp", nullptr, "", "\"$texture_dummy.bmp\" is a placeholder the exporter wrote",
         "loadtexture \"$texture_dummy.bmp\""},
        {"brick.bmp", "brick.bmp", "bmp", "is a BMP picture, which the player does not read",
         "loadtexture \"brick.png\" \"brick.bmp\""},
        {"lost.bmp", nullptr, "", "the player reads TGA, JPEG and PNG, so save it as lost.png",
         "loadtexture \"lost.png\" \"lost.bmp\""},
        {"photo.jpg", "photo.jpg", "exif", "a JPEG without a JFIF header", "loadtexture \"photo.png\" \"photo.jpg\""},
        {"packed.tga", "packed.tga", "rle-tga", "a run-length compressed TGA",
         "loadtexture \"packed.png\" \"packed.tga\""},
    };
    std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
    std::string mtl;
    int i = 0;
    ASSERT_EQ(system(("mkdir -p '" + dir + "/pics'").c_str()), 0);
    // Each case gets its own material m0, m1 and so on, with one triangle using it, so a single
    // conversion covers every texture.
    for (const TextureCase& c : cases) {
        const std::string material = "m" + std::to_string(i++);
        mtl += "newmtl " + material + "\nKd 1 1 1\nmap_Kd " + c.mapKd + "\n";
        obj += "usemtl " + material + "\nf 1/1 2/2 3/3\n";
        if (c.file) Spit(dir + "/" + c.file, Picture(c.content));
    }
    Spit(dir + "/m.obj", obj);
    Spit(dir + "/m.mtl", mtl);
    // The triangle is not centred for this scene, so a framing warning may appear as well; only
    // lines that start "warning: texture" are counted below.
    ToolRun r = Tool("convert m.obj modelCubos.bin --fit 300");
    ASSERT_EQ(r.status, 0) << r.err;

    // One warning line per texture that needs one.
    std::vector<std::string> warnings;
    // When the last warning has no newline after it, find gives npos and substr takes the rest of
    // the text.
    for (size_t at = r.err.find("warning: texture"); at != std::string::npos;
         at = r.err.find("warning: texture", at + 1))
        warnings.push_back(r.err.substr(at, r.err.find('\n', at) - at));
    size_t expected = 0;
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(c.mapKd);
        EXPECT_NE(r.err.find(c.loadLine), std::string::npos) << r.err;
        if (!c.warning) continue;
        ++expected;
        bool seen = false;
        for (const std::string& w : warnings)
            seen = seen || w.find(c.warning) != std::string::npos;
        EXPECT_TRUE(seen) << r.err;
    }
    // Each case with a warning was matched above; the count check also shows that the textures
    // with no expected warning got none.
    EXPECT_EQ(warnings.size(), expected) << r.err;
}

}  // namespace
