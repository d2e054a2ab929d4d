// quorvex-model as a demo maker runs it: models written here in the
// modellers' formats convert, and the player's loader reads them back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/model.h"
#include "geometry/model_writer.h"
#include "tests/support/tool_run.h"
#include "tests/tools/model/json_check.h"

namespace {

void Spit(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Standard base64 with '=' padding: each 3 bytes become 4 characters, and a trailing 1 or 2 bytes
// become 2 or 3 characters plus "==" or "=". The 68-byte glTF buffer gives 22 full groups (88
// characters) and 2 more bytes (3 characters and '='), 92 in all.
std::string Base64(const std::string& bytes)
{
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size so that inputs shorter than 3 bytes cannot underflow.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int k = 3; k >= 0; --k)
            out += kAlphabet[(v >> (6 * k)) & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

void PutFloat(std::string& b, float f)
{
    char raw[4];
    std::memcpy(raw, &f, 4);  // the test machine is little-endian like the format
    b.append(raw, 4);
}

struct Corner {
    float x, y, z;
};

class ModelTool : public ToolFolderTest {
protected:
    ToolRun Tool(const std::string& args) const
    {
        return RunTool("quorvex-model", args, "stdout.txt", "stderr.txt", "");
    }

    // report collects the loader's warnings; the tests expect none for files the tool wrote.
    Model LoadBack(const std::string& name, ModelLoadReport* report)
    {
        std::string bytes = ReadWholeFile(dir + "/" + name);
        Model m;
        LoadModelFromMemory(m, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
        return m;
    }

    // The three corner positions of each face, in face order.
    static std::vector<std::vector<Corner>> Triangles(const MeshObject& o)
    {
        // at() throws when a face names a vertex past the end, so a bad index fails the test
        // instead of reading stray memory.
        std::vector<std::vector<Corner>> all;
        for (const Face& f : o.faces) {
            std::vector<Corner> t;
            for (int k = 0; k < 3; ++k) {
                const Vec3& v = o.vertices.at(static_cast<size_t>(f.vertex[k]));
                t.push_back({v.x, v.y, v.z});
            }
            all.push_back(t);
        }
        return all;
    }

    static void ExpectTriangle(const std::vector<Corner>& got, const std::vector<Corner>& want, float tolerance)
    {
        // The size check is fatal because the loop indexes all three corners; a tolerance of 0
        // asks for exact positions.
        ASSERT_EQ(got.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[size_t(k)].x, want[size_t(k)].x, tolerance) << "corner " << k;
            EXPECT_NEAR(got[size_t(k)].y, want[size_t(k)].y, tolerance) << "corner " << k;
            EXPECT_NEAR(got[size_t(k)].z, want[size_t(k)].z, tolerance) << "corner " << k;
        }
    }

    // Two quads in one material with a texture in a sub-folder, and one quad
    // in a plain colour; no normals, so the tool must make them.
    void WriteObj()
    {
        // The faces are quads, so the tool has to split each one, as the test expects, into (1, 2,
        // 3) and (1, 3, 4). The texture path has a folder and a space, and no picture is written
        // for it. The red face has no texture coordinates.
        Spit(dir + "/box.obj",
             "mtllib box.mtl\n"
             "o Box\n"
             "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
             "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25 0.5\n"
             "usemtl wood\n"
             "f 1/1 2/2 3/3 4/4\n"
             "f 5/1 6/2 7/3 8/4\n"
             "usemtl red\n"
             "f 1 5 6 2\n");
        // Kd 0.8 0.1 0.2 is expected to load as 204, 26, 51: each value times 255 and rounded,
        // 25.5 going up to 26.
        Spit(dir + "/box.mtl",
             "newmtl wood\nKd 1 1 1\nmap_Kd textures/Wood Grain.png\n"
             "newmtl red\nKd 0.8 0.1 0.2\n");
    }

    // One triangle moved by its node, no normals, one base colour; the
    // buffer inline (.gltf) or in the binary chunk (.glb). With `texture`, a
    // texture and coordinates.
    std::string Gltf(const std::string& bufferUri, size_t* binSize, std::string* bin, const char* texture)
    {
        // Buffer layout: three 16-bit indices (bytes 0 to 5), 2 padding bytes so the floats start
        // on a 4-byte boundary, nine position floats (8 to 43) and six UV floats (44 to 67),
        // matching the three bufferViews.
        std::string b;
        const uint16_t indices[3] = {0, 1, 2};
        b.append(reinterpret_cast<const char*>(indices), 6);
        b.append(2, '\0');
        const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        for (float f : pos)
            PutFloat(b, f);
        const float uv[6] = {0, 0, 1, 0.25f, 0, 1};
        for (float f : uv)
            PutFloat(b, f);
        *bin = b;
        *binSize = b.size();
        // An empty bufferUri leaves out the uri key, as in a .glb, where the buffer is the binary
        // chunk; otherwise the data URI prefix is followed by the base64 of the buffer.
        std::string uri = bufferUri.empty() ? "" : ",\"uri\":\"" + bufferUri + Base64(b) + "\"";
        std::string attributes = texture ? "{\"POSITION\":1,\"TEXCOORD_0\":2}" : "{\"POSITION\":1}";
        std::string material = texture
                                   ? "{\"name\":\"skin\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}"
                                   : "{\"name\":\"paint\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,0,1]}}";
        std::string images =
            texture ? ",\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"" + std::string(texture) + "\"}]" : "";
        // The mesh node is a child of "holder", so the translations add up: (0, 0, 0) is placed at
        // (10, 0, -5). 5123 and 5126 are glTF's unsigned short and float component types.
        return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
               "\"nodes\":[{\"name\":\"holder\",\"children\":[1],\"translation\":[10,0,0]},"
               "{\"mesh\":0,\"translation\":[0,0,-5]}],"
               "\"meshes\":[{\"name\":\"tri\",\"primitives\":[{\"attributes\":" +
               attributes +
               ",\"indices\":0,\"material\":0}]}],"
               "\"materials\":[" +
               material + "]" + images +
               ","
               "\"buffers\":[{\"byteLength\":" +
               std::to_string(b.size()) + uri +
               "}],"
               "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":6},"
               "{\"buffer\":0,\"byteOffset\":8,\"byteLength\":36},"
               "{\"buffer\":0,\"byteOffset\":44,\"byteLength\":24}],"
               "\"accessors\":[{\"bufferView\":0,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"},"
               "{\"bufferView\":1,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]}"
               ","
               "{\"bufferView\":2,\"componentType\":5126,\"count\":3,\"type\":\"VEC2\"}]}";
    }

    void WriteGlb(const std::string& path, const char* texture, const std::string& picture = std::string())
    {
        size_t size = 0;
        std::string bin;
        std::string json = Gltf("", &size, &bin, texture);
        // The picture becomes bufferView 3 starting at the end of the geometry, the image's uri is
        // swapped for that view and a PNG mime type, and the buffer's byteLength grows to cover
        // the picture.
        if (!picture.empty()) {
            // The picture travels in the binary chunk, behind the geometry.
            const std::string view = ",{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                                     ",\"byteLength\":" + std::to_string(picture.size()) + "}]";
            // The two replaced characters are the "}]" that closes bufferViews; view ends with its
            // own ']', so the new view lands at the end of the list.
            json.replace(json.find("}],\"accessors\""), 2, "}" + view);
            json.replace(json.find("{\"uri\":\"" + std::string(texture) + "\"}"),
                         std::string("{\"uri\":\"\"}").size() + std::string(texture).size(),
                         "{\"bufferView\":3,\"mimeType\":\"image/png\"}");
            bin += picture;
            const std::string length = "\"byteLength\":" + std::to_string(size) + "}";
            json.replace(json.find(length), length.size(), "\"byteLength\":" + std::to_string(bin.size()) + "}");
        }
        // GLB chunks must be multiples of 4 bytes long: the JSON chunk is padded with spaces and
        // the binary chunk with zeros.
        while (json.size() % 4)
            json += ' ';
        while (bin.size() % 4)
            bin += '\0';
        std::string glb;
        auto u32 = [&glb](uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
        glb += "glTF";
        u32(2);
        // Total length is the 12-byte file header, then each chunk's 8-byte header and its data;
        // for 80 JSON bytes and 68 binary bytes that makes 12 + 8 + 80 + 8 + 68 = 176.
        u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<uint32_t>(json.size()));
        glb += "JSON";
        glb += json;
        u32(static_cast<uint32_t>(bin.size()));
        // The explicit length keeps the NUL that ends the four-byte chunk type.
        glb += std::string("BIN\0", 4);
        glb += bin;
        Spit(path, glb);
    }
};

TEST_F(ModelTool, ObjWithItsMtlConvertsAndLoadsBack)
{
    WriteObj();
    ToolRun r = Tool("convert box.obj box.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    // The texture the script must load, under its file name without folders.
    EXPECT_NE(r.err.find("loadtexture \"Wood Grain.png\" \"Wood Grain.png\""), std::string::npos) << r.err;
    // The one OBJ object "Box" comes out as two objects, one for each material: the wood quads and
    // the red quad.
    EXPECT_NE(r.err.find("2 objects"), std::string::npos) << r.err;

    ModelLoadReport report;
    Model m = LoadBack("box.bin", &report);
    EXPECT_TRUE(report.warnings.empty());
    ASSERT_EQ(m.objects.size(), 2u);
    EXPECT_EQ(m.objectCount, 2);

    const MeshObject& box = m.objects[0];
    EXPECT_TRUE(box.textured);
    ASSERT_EQ(box.faces.size(), 4u);
    ASSERT_LT(box.material, m.materials.size());
    // The material takes the texture's file name, with no folder.
    EXPECT_STREQ(m.materials[box.material].name, "Wood Grain.png");
    std::vector<std::vector<Corner>> t = Triangles(box);
    ExpectTriangle(t[0], {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}, 0);
    ExpectTriangle(t[1], {{-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, 0);
    ExpectTriangle(t[3], {{-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 0);
    // Worked for the first quad: the edges (2, 0, 0) and (2, 2, 0) from its first corner have the
    // cross product (0, 0, 4), which points to +z.
    for (const Face& f : box.faces) {
        EXPECT_EQ(f.material, static_cast<int32_t>(box.material));
        for (int k = 0; k < 3; ++k) {
            // Made normals follow the winding: both quads turn to +z.
            const Vec3& n = box.normals.at(size_t(f.vertex[k]));
            EXPECT_NEAR(n.z, 1.0f, 1e-4f);
        }
    }
    // The fourth corner of the first quad carries its texture coordinate.
    const Face& second = box.faces[1];
    const TexCoord& tc = box.texCoords.at(size_t(second.texCoord[2]));
    EXPECT_FLOAT_EQ(tc.u, 0.25f);
    EXPECT_FLOAT_EQ(tc.v, 0.5f);

    const MeshObject& red = m.objects[1];
    EXPECT_FALSE(red.textured);
    ASSERT_EQ(red.faces.size(), 2u);
    ASSERT_LT(red.material, m.materials.size());
    EXPECT_EQ(m.materials[red.material].colour[0], 204);
    EXPECT_EQ(m.materials[red.material].colour[1], 26);
    EXPECT_EQ(m.materials[red.material].colour[2], 51);
    // The red quad 1 5 6 2 starts with the triangle (1, 5, 6).
    ExpectTriangle(Triangles(red)[0], {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, 0);
}

TEST_F(ModelTool, ScaleAndFlipMovePositionsNotNormalsLength)
{
    WriteObj();
    ToolRun r = Tool("convert box.obj big.bin --scale 2.5 --flip-yz");
    ASSERT_EQ(r.status, 0) << r.err;
    ModelLoadReport report;
    Model m = LoadBack("big.bin", &report);
    ASSERT_EQ(m.objects.size(), 2u);
    // (x, y, z) becomes (x, z, -y), then scaled.
    ExpectTriangle(Triangles(m.objects[0])[0], {{-2.5f, -2.5f, 2.5f}, {2.5f, -2.5f, 2.5f}, {2.5f, -2.5f, -2.5f}},
                   1e-5f);
    for (const Vec3& n : m.objects[0].normals) {
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-4f);
        // The wood faces' +z normals turn into +y normals, so |y| is 1 for each one.
        EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-4f);
    }
}

TEST_F(ModelTool, GltfConvertsWithItsNodesPlacementAndMadeNormals)
{
    size_t size = 0;
    std::string bin;
    // The buffer goes inline as a data URI, so the tool needs no second file.
    Spit(dir + "/tri.gltf", Gltf("data:application/octet-stream;base64,", &size, &bin, nullptr));
    ToolRun r = Tool("convert tri.gltf tri.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    ModelLoadReport report;
    Model m = LoadBack("tri.bin", &report);
    EXPECT_TRUE(report.warnings.empty());
    ASSERT_EQ(m.objects.size(), 1u);
    const MeshObject& o = m.objects[0];
    EXPECT_STREQ(o.name, "tri");
    EXPECT_FALSE(o.textured);
    ASSERT_EQ(o.faces.size(), 1u);
    ExpectTriangle(Triangles(o)[0], {{10, 0, -5}, {11, 0, -5}, {10, 1, -5}}, 1e-5f);
    for (const Vec3& n : o.normals)
        EXPECT_NEAR(n.z, 1.0f, 1e-4f);
    ASSERT_LT(o.material, m.materials.size());
    // A baseColorFactor of (1, 0.5, 0) loads as 255, 128, 0, with 127.5 rounded up.
    EXPECT_EQ(m.materials[o.material].colour[0], 255);
    EXPECT_EQ(m.materials[o.material].colour[1], 128);
    EXPECT_EQ(m.materials[o.material].colour[2], 0);
}

TEST_F(ModelTool, GlbWithATextureConvertsToATexturedObject)
{
    WriteGlb(dir + "/skin.glb", "pics/Checker.png");
    ToolRun r = Tool("convert skin.glb skin.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("loadtexture \"Checker.png\""), std::string::npos) << r.err;
    ModelLoadReport report;
    Model m = LoadBack("skin.bin", &report);
    ASSERT_EQ(m.objects.size(), 1u);
    const MeshObject& o = m.objects[0];
    EXPECT_TRUE(o.textured);
    ExpectTriangle(Triangles(o)[0], {{10, 0, -5}, {11, 0, -5}, {10, 1, -5}}, 1e-5f);
    ASSERT_EQ(o.faces.size(), 1u);
    EXPECT_STREQ(m.materials.at(size_t(o.faces[0].material)).name, "Checker.png");
    // glTF counts v from the top of the picture, the player from the bottom.
    const TexCoord& second = o.texCoords.at(size_t(o.faces[0].texCoord[1]));
    EXPECT_FLOAT_EQ(second.u, 1.0f);
    // The second vertex has v = 0.25 in glTF, which becomes 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(second.v, 0.75f);
}

TEST_F(ModelTool, EmbeddedPictureIsWrittenBesideTheModel)
{
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture";
    WriteGlb(dir + "/packed.glb", "embedded", picture);
    ToolRun r = Tool("convert packed.glb out.bin");
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared byte for byte, so the tool must write the embedded bytes unchanged, even though
    // they are not a real picture.
    EXPECT_EQ(ReadWholeFile(dir + "/out-0.png"), picture);
    EXPECT_NE(r.err.find("loadtexture \"out-0.png\""), std::string::npos) << r.err;
    ModelLoadReport report;
    Model m = LoadBack("out.bin", &report);
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_TRUE(m.objects[0].textured);
    EXPECT_STREQ(m.materials.at(m.objects[0].material).name, "out-0.png");
}

TEST_F(ModelTool, InfoJsonIsOneObjectWithWhatTheLoaderRead)
{
    WriteObj();
    ASSERT_EQ(Tool("convert box.obj box.bin").status, 0);
    ToolRun r = Tool("info box.bin --json");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(JsonCheck::OneValue(r.out)) << r.out;
    // rfind from position 0 only looks for the text at the very start of the output.
    EXPECT_EQ(r.out.rfind("{\"objectCount\":2,\"materialCount\":", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"name\":\"Box\",\"textured\":true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"faces\":4,\"faceList\":[[0,1,2,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"name\":\"red\",\"colour\":[204,26,51]}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"warnings\":[]}"), std::string::npos) << r.out;

    ToolRun text = Tool("info box.bin");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("object 0 \"Box\": textured"), std::string::npos) << text.out;
}

TEST_F(ModelTool, InfoReportsSkippedRecordsAndUnreadableFiles)
{
    Model m;
    // The name holds a quote, a backslash and a control character, all of which the JSON output
    // has to escape.
    AddMaterial(m, "quote\"and\\back\x01", 1, 2, 3);
    MeshObject& o = AddObject(m, "caf\xe9", false, 0);
    AddVertex(o, Vec3(0, 0, 0), Vec3(0, 0, 1));
    // A vertex record outside the object's one vertex, then the end.
    std::vector<uint8_t> bad;
    std::vector<uint8_t> rec;
    AppendInt32(rec, 5);
    AppendFloat(rec, 1);
    AppendFloat(rec, 2);
    AppendFloat(rec, 3);
    std::string error;
    ASSERT_TRUE(WriteModel(m, &bad, &error));
    // Once the end chunk is removed, the bad vertex chunk and a new end chunk can go after the
    // valid ones.
    bad.resize(bad.size() - 8);  // the end chunk
    AppendChunk(bad, 1, 0, 4, 16, rec.data(), rec.size());
    AppendChunk(bad, 0, 0, 0, 0, nullptr, 0);
    Spit(dir + "/bad.bin", std::string(bad.begin(), bad.end()));

    ToolRun r = Tool("info bad.bin --json");
    // A file that loads with warnings exits with 1; a file that cannot be read at all exits with
    // 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(JsonCheck::OneValue(r.out)) << r.out;
    EXPECT_NE(r.out.find("\"warnings\":[\"chunk at byte"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"name\":\"caf\\u00e9\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"name\":\"quote\\\"and\\\\back\\u0001\""), std::string::npos) << r.out;

    ToolRun text = Tool("info bad.bin");
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("warning: chunk at byte"), std::string::npos) << text.out;

    EXPECT_EQ(Tool("info missing.bin").status, 2);
    EXPECT_EQ(Tool("info missing.bin --json").status, 2);
}

TEST_F(ModelTool, ConvertFailuresAndUsage)
{
    ToolRun missing = Tool("convert missing.obj out.bin");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.obj"), std::string::npos);
    // A failed conversion must leave no output file behind.
    EXPECT_NE(access((dir + "/out.bin").c_str(), F_OK), 0);

    // Points but no faces: nothing the player could draw, so the conversion fails with status 1.
    Spit(dir + "/points.obj", "v 0 0 0\nv 1 0 0\np 1 2\n");
    EXPECT_EQ(Tool("convert points.obj out.bin").status, 1);

    // Missing or malformed arguments are usage errors, status 2; --help succeeds and prints the
    // usage.
    EXPECT_EQ(Tool("").status, 2);
    EXPECT_EQ(Tool("convert only-one.obj").status, 2);
    EXPECT_EQ(Tool("convert a.obj b.bin --scale").status, 2);
    EXPECT_EQ(Tool("convert a.obj b.bin --scale -1").status, 2);
    EXPECT_EQ(Tool("convert a.obj b.bin --bogus").status, 2);
    EXPECT_EQ(Tool("info").status, 2);
    ToolRun help = Tool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("convert IN OUT.bin"), std::string::npos);
}

}  // namespace
