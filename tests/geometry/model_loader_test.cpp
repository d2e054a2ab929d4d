// The loader on small hand-built chunk files: the format's corners, and
// malformed files that must give a clean partial model and a warning.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "geometry/model.h"
#include "geometry/model_writer.h"

namespace {

// These are the chunk classes. A kEnd chunk stops the load wherever it appears, and a class
// outside these three is skipped with no warning (see UnknownClassesAndSubtypesAreSkipped).
enum { kEnd = 0, kObj = 1, kMat = 2 };

// Builds a file chunk by chunk; lengths are written as given.
struct ChunkFile {
    // Holds the whole file as built so far. Cases may edit or cut it directly to make malformed
    // headers and payloads.
    std::vector<uint8_t> bytes;

    // Writes the given length into the header even when it disagrees with the payload, which is
    // how the malformed cases make negative, huge or overlong lengths.
    ChunkFile& Raw(uint8_t cls, uint8_t index, uint8_t subtype, int32_t length, std::vector<uint8_t> payload)
    {
        AppendChunk(bytes, cls, index, subtype, length, payload.data(), payload.size());
        return *this;
    }
    // Declares exactly the payload's size, as every well-formed chunk does.
    ChunkFile& Sized(uint8_t cls, uint8_t index, uint8_t subtype, std::vector<uint8_t> payload)
    {
        int32_t n = static_cast<int32_t>(payload.size());
        return Raw(cls, index, subtype, n, std::move(payload));
    }
    // Writes a four-byte int payload. Subtype 0 of either class carries its count, and object
    // subtypes 4, 5, 6 and 7 carry the vertex, face, texture-coordinate and normal counts.
    ChunkFile& Int(uint8_t cls, uint8_t index, uint8_t subtype, int32_t value)
    {
        std::vector<uint8_t> p;
        AppendInt32(p, value);
        return Raw(cls, index, subtype, 4, p);
    }
    // With terminate false no zero byte is added. Object names accept that, while material names
    // are skipped with a warning.
    ChunkFile& Text(uint8_t cls, uint8_t index, uint8_t subtype, const std::string& text, bool terminate = true)
    {
        std::vector<uint8_t> p(text.begin(), text.end());
        if (terminate) p.push_back(0);
        return Sized(cls, index, subtype, p);
    }
    // Vertex (4) or normal (7) record.
    ChunkFile& Vector(uint8_t index, uint8_t subtype, int32_t i, float x, float y, float z)
    {
        // The payload is the record index followed by x, y and z, so 4 + 3 × 4 = 16 bytes.
        std::vector<uint8_t> p;
        AppendInt32(p, i);
        AppendFloat(p, x);
        AppendFloat(p, y);
        AppendFloat(p, z);
        return Raw(kObj, index, subtype, 16, p);
    }
    ChunkFile& TexCoordRecord(uint8_t index, int32_t i, float u, float v)
    {
        // Texture-coordinate records use subtype 6 and 12 bytes: the index, then u and v.
        std::vector<uint8_t> p;
        AppendInt32(p, i);
        AppendFloat(p, u);
        AppendFloat(p, v);
        return Raw(kObj, index, 6, 12, p);
    }
    // Writes 36 bytes, nine four-byte words, under a declared length of 16.
    // FaceRecordConsumesThirtySixBytes shows the loader still finds the next chunk straight after
    // those 36 bytes. Vertex and texture-coordinate numbers go in as floats and are read back as
    // ints.
    ChunkFile& FaceRecord(uint8_t index, int32_t i, float v0, float v1, float v2, float t0, float t1, float t2,
                          int32_t material)
    {
        std::vector<uint8_t> p;
        AppendInt32(p, i);
        AppendFloat(p, v0);
        AppendFloat(p, v1);
        AppendFloat(p, v2);
        AppendInt32(p, -1);  // unused
        AppendFloat(p, t0);
        AppendFloat(p, t1);
        AppendFloat(p, t2);
        AppendInt32(p, material);
        return Raw(kObj, index, 5, 16, p);
    }
    // An end chunk is class 0 with an empty payload.
    ChunkFile& End() { return Raw(kEnd, 0, 0, 0, {}); }
};

struct Loaded {
    Model model;
    ModelLoadReport report;
};

Loaded Load(const std::vector<uint8_t>& bytes)
{
    Loaded l;
    // The return value is dropped; each case judges the load by the warnings and the model alone.
    LoadModelFromMemory(l.model, bytes.data(), bytes.size(), &l.report);
    return l;
}

std::string Warnings(const ModelLoadReport& r)
{
    // Joins the warnings one per line, so a count mismatch prints every one of them.
    std::string all;
    for (const std::string& w : r.warnings)
        all += w + "\n";
    return all;
}

// Each table row has three parts: build makes the file, warnings is the exact count the report
// must hold, and check inspects whatever model came out.
struct Case {
    const char* name;
    std::function<ChunkFile()> build;
    size_t warnings;  // one per bad chunk
    std::function<void(const Model&)> check;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ModelLoaderTable : public ::testing::TestWithParam<Case> {};

TEST_P(ModelLoaderTable, LoadsAsExpected)
{
    const Case& c = GetParam();
    // build runs afresh for each row, so rows never share a ChunkFile.
    Loaded l = Load(c.build().bytes);
    EXPECT_EQ(l.report.warnings.size(), c.warnings) << Warnings(l.report);
    c.check(l.model);
}

// A well-formed start that every malformed case builds on: object 0 with
// three vertices, so what was read before a bad chunk can be checked.
ChunkFile GoodStart()
{
    ChunkFile f;
    // Subtype 0 of each class is its count: here, one object and one material.
    f.Int(kObj, 0, 0, 1).Int(kMat, 0, 0, 1);
    // Material subtype 3 is the three-byte colour, so colour[2] ends up as 7.
    f.Text(kMat, 0, 1, "stone.png").Sized(kMat, 0, 3, {9, 8, 7});
    f.Text(kObj, 0, 1, "first").Int(kObj, 0, 4, 3);
    // The vertex count of 3 comes first, so that records 0, 1 and 2 have an array to land in.
    f.Vector(0, 4, 0, 1, 2, 3).Vector(0, 4, 1, 4, 5, 6).Vector(0, 4, 2, 7, 8, 9);
    return f;
}

// Checks every field GoodStart sets. The malformed cases call it to show that nothing read before
// the bad chunk was lost or altered.
void ExpectGoodStart(const Model& m)
{
    EXPECT_EQ(m.objectCount, 1);
    EXPECT_EQ(m.materialCount, 1);
    ASSERT_GE(m.materials.size(), 1u);
    EXPECT_STREQ(m.materials[0].name, "stone.png");
    EXPECT_EQ(m.materials[0].colour[2], 7);
    ASSERT_GE(m.objects.size(), 1u);
    EXPECT_STREQ(m.objects[0].name, "first");
    ASSERT_EQ(m.objects[0].vertices.size(), 3u);
    EXPECT_EQ(m.objects[0].vertexCount, 3);
    EXPECT_EQ(m.objects[0].vertices[2].z, 9.0f);
}

const Case kFormatCases[] = {
    {"EmptyFile", [] { return ChunkFile(); }, 0,
     [](const Model& m) {
         // Zero bytes is a complete, warning-free load of an empty model.
         EXPECT_EQ(m.objectCount, 0);
         EXPECT_TRUE(m.objects.empty());
         EXPECT_TRUE(m.materials.empty());
     }},
    {"FirstChunkEnds",
     [] {
         ChunkFile f;
         // A leading end chunk ends the load at once, so the count and name after it are never
         // read.
         f.End().Int(kObj, 0, 0, 5).Text(kObj, 0, 1, "late");
         return f;
     },
     0,
     [](const Model& m) {
         EXPECT_EQ(m.objectCount, 0);
         EXPECT_TRUE(m.objects.empty());
     }},
    {"EndChunkStopsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         // If this name chunk after the end were read, it would rename object 0.
         f.End().Text(kObj, 0, 1, "after");
         return f;
     },
     0,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_STREQ(m.objects[0].name, "first");
     }},
    {"FaceRecordConsumesThirtySixBytes",
     [] {
         ChunkFile f;
         f.Int(kObj, 0, 5, 2);  // a count chunk consumes 4
         f.FaceRecord(0, 0, 0, 1, 2, 0, 1, 2, 0);
         // The second record's fields differ from the first's, so faces[1] shows which bytes it
         // was read from.
         f.FaceRecord(0, 1, 2, 1, 0, 2, 1, 0, 3);
         f.Text(kObj, 0, 1, "after faces");
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 1u);
         ASSERT_EQ(m.objects[0].faces.size(), 2u);
         EXPECT_EQ(m.objects[0].faceCount, 2);
         EXPECT_EQ(m.objects[0].faces[1].vertex[0], 2);
         EXPECT_EQ(m.objects[0].faces[1].material, 3);
         EXPECT_STREQ(m.objects[0].name, "after faces");
     }},
    {"FaceNumbersTruncateTowardZero",
     [] {
         ChunkFile f;
         // The truncation works out as follows: 4.9 becomes 4, -0.5 and -0.99 become 0, 1.99
         // becomes 1 and 7.5 becomes 7. The int material -4 is stored as it is.
         f.Int(kObj, 0, 5, 1).FaceRecord(0, 0, 3.0f, 4.9f, -0.5f, 1.99f, -0.99f, 7.5f, -4);
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 1u);
         const Face& face = m.objects[0].faces.at(0);
         EXPECT_EQ(face.vertex[0], 3);
         EXPECT_EQ(face.vertex[1], 4);
         EXPECT_EQ(face.vertex[2], 0);
         EXPECT_EQ(face.texCoord[0], 1);
         EXPECT_EQ(face.texCoord[1], 0);
         EXPECT_EQ(face.texCoord[2], 7);
         EXPECT_EQ(face.material, -4);
     }},
    {"TexturedFlagIsACapitalY",
     [] {
         ChunkFile f;
         // Only a payload whose first byte is 'Y' sets textured. 'Yes' counts, but 'y', 'N' and an
         // empty payload do not. Each new index from 0 to 5 appends one object in turn.
         f.Sized(kObj, 0, 2, {'Y', 'e', 's'});
         f.Sized(kObj, 1, 2, {'y'});
         f.Sized(kObj, 2, 2, {'N'});
         f.Sized(kObj, 3, 2, {});
         f.Sized(kObj, 4, 2, {'Y'});
         f.Sized(kObj, 4, 2, {0});  // a later flag overrides
         f.Sized(kObj, 5, 2, {'Y'});
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 6u);
         const bool expected[] = {true, false, false, false, false, true};
         for (int i = 0; i < 6; ++i)
             EXPECT_EQ(m.objects[size_t(i)].textured, expected[i]) << i;
     }},
    {"ObjectMaterialObjectFillsTheSameObject",
     [] {
         ChunkFile f;
         // Object subtype 3 is the object's material index.
         f.Text(kObj, 0, 1, "zero").Int(kObj, 0, 3, 0);
         // A material chunk between object chunks does not open a new object; the later object 0
         // chunks still fill objects[0].
         f.Text(kMat, 0, 1, "mat").Sized(kMat, 0, 3, {1, 2, 3});
         f.Int(kObj, 0, 4, 2).Vector(0, 4, 1, 5, 5, 5);
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 1u);
         ASSERT_EQ(m.materials.size(), 1u);
         EXPECT_STREQ(m.objects[0].name, "zero");
         EXPECT_EQ(m.objects[0].vertices.at(1).y, 5.0f);
         EXPECT_STREQ(m.materials[0].name, "mat");
     }},
    {"ObjectZeroOneZeroAppendsAnEmptyObject",
     [] {
         ChunkFile f;
         f.Text(kObj, 0, 1, "zero").Text(kObj, 1, 1, "one").Text(kObj, 0, 1, "zero again");
         f.Text(kObj, 2, 1, "two");
         return f;
     },
     0,
     [](const Model& m) {
         // The return to object 0 appended a third object, which object 2 fills.
         ASSERT_EQ(m.objects.size(), 4u);
         EXPECT_STREQ(m.objects[0].name, "zero again");
         EXPECT_STREQ(m.objects[1].name, "one");
         EXPECT_STREQ(m.objects[2].name, "two");
         EXPECT_STREQ(m.objects[3].name, "");
     }},
    {"NormalsAreSizedByTheVertexCount",
     [] {
         ChunkFile f;
         // The normal count of 99 does not size anything. The normal array takes the vertex count
         // of 3, and normals never written stay zero.
         f.Int(kObj, 0, 4, 3).Int(kObj, 0, 7, 99).Vector(0, 7, 2, 0, 0, 1);
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 1u);
         ASSERT_EQ(m.objects[0].normals.size(), 3u);
         EXPECT_EQ(m.objects[0].normals[2].z, 1.0f);
         EXPECT_EQ(m.objects[0].normals[0].z, 0.0f);
     }},
    {"UnknownClassesAndSubtypesAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         // Classes 3 and 200, object subtype 9 and material subtypes 4 and 77 are all passed over
         // by their declared lengths with no warning. The texture-coordinate chunks after them
         // still load.
         f.Sized(3, 0, 1, {1, 2, 3, 4, 5, 6, 7});
         f.Sized(200, 9, 9, {});
         f.Sized(kObj, 0, 9, {1, 2});
         f.Sized(kMat, 0, 4, {1, 2, 3, 4, 5});
         f.Sized(kMat, 0, 77, {1});
         f.Int(kObj, 0, 6, 1).TexCoordRecord(0, 0, 0.25f, 0.75f);
         return f;
     },
     0,
     [](const Model& m) {
         ExpectGoodStart(m);
         ASSERT_EQ(m.objects.size(), 1u);
         ASSERT_EQ(m.objects[0].texCoords.size(), 1u);
         EXPECT_EQ(m.objects[0].texCoordCount, 1);
         EXPECT_EQ(m.objects[0].texCoords[0].v, 0.75f);
     }},
    {"ReservedHeaderByteIsIgnored",
     [] {
         ChunkFile f;
         f.Text(kObj, 0, 1, "named");
         // Overwrites byte 3 of the first chunk's header; the name still loads unchanged.
         f.bytes[3] = 0xAB;
         return f;
     },
     0, [](const Model& m) { EXPECT_STREQ(m.objects.at(0).name, "named"); }},
    {"ObjectNameEndsAtItsLengthOrAZero",
     [] {
         ChunkFile f;
         // Without a terminator the name runs to the chunk's length. With {'a', 'b', 0, 'c'} it
         // stops at the zero and reads "ab".
         f.Text(kObj, 0, 1, "plain", false);
         f.Sized(kObj, 1, 1, {'a', 'b', 0, 'c'});
         return f;
     },
     0,
     [](const Model& m) {
         EXPECT_STREQ(m.objects.at(0).name, "plain");
         EXPECT_STREQ(m.objects.at(1).name, "ab");
     }},
    {"MaterialFields",
     [] {
         ChunkFile f;
         // In a material, subtype 1 is the name, 2 the second name and 3 the colour. Subtypes 5
         // and 6 each hold a pair of int32 values, eight bytes in all.
         f.Text(kMat, 0, 1, "a").Text(kMat, 0, 2, "b").Sized(kMat, 0, 3, {200, 100, 50});
         std::vector<uint8_t> pair;
         AppendInt32(pair, 11);
         AppendInt32(pair, -12);
         f.Sized(kMat, 0, 5, pair).Sized(kMat, 0, 6, pair);
         // The material count may come after the fields it covers.
         f.Int(kMat, 0, 0, 1);
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.materials.size(), 1u);
         EXPECT_EQ(m.materialCount, 1);
         EXPECT_STREQ(m.materials[0].secondName, "b");
         EXPECT_EQ(m.materials[0].colour[0], 200);
         EXPECT_EQ(m.materials[0].firstPair[1], -12);
         EXPECT_EQ(m.materials[0].secondPair[0], 11);
     }},
    {"RepeatedCountChunkMakesAFreshArray",
     [] {
         ChunkFile f;
         // The second vertex count replaces the array, so vertex 1, written as (1, 1, 1), is gone
         // and reads 0.
         f.Int(kObj, 0, 4, 2).Vector(0, 4, 1, 1, 1, 1).Int(kObj, 0, 4, 4);
         return f;
     },
     0,
     [](const Model& m) {
         ASSERT_EQ(m.objects.at(0).vertices.size(), 4u);
         EXPECT_EQ(m.objects[0].vertexCount, 4);
         EXPECT_EQ(m.objects[0].vertices[1].x, 0.0f);
     }},
};

// Each row's test name is its Case::name, so names must be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Format, ModelLoaderTable, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

const Case kMalformedCases[] = {
    {"NegativeLengthEndsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         // A negative length gives one warning and stops the load, so "after" never renames object
         // 0.
         f.Raw(kObj, 0, 1, -5, {'x', 0});
         f.Text(kObj, 0, 1, "after");
         return f;
     },
     1, [](const Model& m) { ExpectGoodStart(m); }},
    {"NegativeFaceLengthEndsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         // A face chunk with a length of -2 likewise stops the load after one warning.
         f.Int(kObj, 0, 5, 1).Raw(kObj, 0, 5, -2, {});
         f.Text(kObj, 0, 1, "after");
         return f;
     },
     1, [](const Model& m) { ExpectGoodStart(m); }},
    {"HugeFaceLengthDoesNotOverflow",
     [] {
         ChunkFile f = GoodStart();
         // A length at the int32 maximum with only 3 bytes behind it gives one warning and leaves
         // the good start as it was.
         f.Raw(kObj, 0, 5, 0x7fffffff, {1, 2, 3});
         return f;
     },
     1, [](const Model& m) { ExpectGoodStart(m); }},
    {"PayloadCutShortEndsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         // 40 bytes are declared, but only 3 follow.
         f.Raw(kObj, 0, 1, 40, {'c', 'u', 't'});
         return f;
     },
     1, [](const Model& m) { ExpectGoodStart(m); }},
    {"FaceRecordCutShortEndsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         f.Int(kObj, 0, 5, 1).FaceRecord(0, 0, 0, 1, 2, 0, 0, 0, 0);
         // Dropping the last byte cuts the face record's material word. The face from the count
         // chunk stays zeroed, so the cut record is not partly applied.
         f.bytes.resize(f.bytes.size() - 1);
         return f;
     },
     1,
     [](const Model& m) {
         ExpectGoodStart(m);
         ASSERT_EQ(m.objects[0].faces.size(), 1u);
         EXPECT_EQ(m.objects[0].faces[0].vertex[2], 0);
     }},
    {"HeaderCutShortEndsTheLoad",
     [] {
         ChunkFile f = GoodStart();
         // These five trailing bytes are too few for a whole chunk header.
         f.bytes.insert(f.bytes.end(), {kObj, 0, 1, 0, 5});
         return f;
     },
     1, [](const Model& m) { ExpectGoodStart(m); }},
    {"NegativeCountIsSkipped",
     [] {
         ChunkFile f = GoodStart();
         // Each negative count gives its own warning, but unlike a negative length the load goes
         // on, as the later secondName shows.
         f.Int(kObj, 0, 4, -3).Int(kObj, 0, 5, -1).Int(kObj, 0, 6, -7);
         f.Text(kMat, 0, 2, "after");
         return f;
     },
     3,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_STREQ(m.materials[0].secondName, "after");
         EXPECT_TRUE(m.objects[0].faces.empty());
         EXPECT_TRUE(m.objects[0].texCoords.empty());
     }},
    {"AbsurdCountIsRefused",
     [] {
         ChunkFile f = GoodStart();
         // Each of the three counts is refused with a warning, and the vertex array from GoodStart
         // is kept rather than replaced.
         f.Int(kObj, 0, 4, 0x7fffffff).Int(kObj, 0, 5, 100000000).Int(kObj, 0, 6, 5000);
         f.Text(kMat, 0, 2, "after");
         return f;
     },
     3,
     [](const Model& m) {
         ExpectGoodStart(m);  // the earlier vertices stay
         EXPECT_STREQ(m.materials[0].secondName, "after");
         EXPECT_TRUE(m.objects[0].faces.empty());
         EXPECT_TRUE(m.objects[0].texCoords.empty());
     }},
    {"RecordsOutsideTheirArrayAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         // Index 3 equals the vertex count, and -1 and 0x7fffffff are outside the array too: three
         // warnings. Normal count 0 still sizes normals to 3, so normal 3 gives a fourth. Vertex 1
         // afterwards shows the load went on.
         f.Vector(0, 4, 3, 9, 9, 9).Vector(0, 4, -1, 9, 9, 9).Vector(0, 4, 0x7fffffff, 9, 9, 9);
         f.Int(kObj, 0, 7, 0).Vector(0, 7, 3, 1, 1, 1);
         f.Vector(0, 4, 1, -4, -5, -6);
         return f;
     },
     4,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_EQ(m.objects[0].vertices[1].x, -4.0f);
         EXPECT_EQ(m.objects[0].normals.size(), 3u);
     }},
    {"RecordsBeforeTheirCountChunkAreSkipped",
     [] {
         ChunkFile f;
         // Vertex, normal, texture-coordinate and face records arrive before any count chunk. Each
         // is skipped, and the final name shows the load continued past them.
         f.Vector(0, 4, 0, 1, 1, 1).Vector(0, 7, 0, 1, 1, 1).TexCoordRecord(0, 0, 1, 1);
         f.FaceRecord(0, 0, 0, 0, 0, 0, 0, 0, 0);
         f.Int(kObj, 0, 7, 1);  // no vertex count yet: no normals
         f.Vector(0, 7, 0, 1, 1, 1);
         f.Text(kObj, 0, 1, "survivor");
         return f;
     },
     5,
     [](const Model& m) {
         ASSERT_EQ(m.objects.size(), 1u);
         const MeshObject& o = m.objects[0];
         EXPECT_TRUE(o.vertices.empty());
         EXPECT_TRUE(o.normals.empty());
         EXPECT_TRUE(o.texCoords.empty());
         EXPECT_TRUE(o.faces.empty());
         EXPECT_STREQ(o.name, "survivor");
     }},
    {"ShortRecordsAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         f.Sized(kObj, 0, 4, {1, 0, 0, 0, 0, 0, 0x80, 0x3f});  // vertex record of 8 bytes
         f.Sized(kObj, 0, 3, {1, 0});                          // material index of 2
         f.Sized(kObj, 0, 0, {});                              // object count of 0 bytes
         f.Sized(kMat, 0, 3, {1, 2});                          // colour of 2
         f.Sized(kMat, 0, 5, {1, 2, 3, 4});                    // pair of 4
         // The declared length of 15 is one short of the 16 a face chunk declares.
         f.Raw(kObj, 0, 5, 15, std::vector<uint8_t>(34, 0));   // face record of 34
         return f;
     },
     6,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_EQ(m.objects[0].vertices[1].x, 4.0f);
         EXPECT_EQ(m.objects[0].material, 0u);
         EXPECT_EQ(m.materials[0].colour[0], 9);
         EXPECT_EQ(m.materials[0].firstPair[0], 0);
     }},
    {"IndexSkippingAheadIsSkipped",
     [] {
         ChunkFile f = GoodStart();
         // Object index 2 appears while only object 0 exists, so both of its chunks warn. Material
         // index 5, with only material 0, warns as well.
         f.Text(kObj, 2, 1, "two").Int(kObj, 2, 4, 1);
         f.Text(kMat, 5, 1, "five");
         return f;
     },
     3,
     [](const Model& m) {
         ExpectGoodStart(m);
         for (const MeshObject& o : m.objects)
             EXPECT_STRNE(o.name, "two");
         for (const Material& mat : m.materials)
             EXPECT_STRNE(mat.name, "five");
     }},
    {"StringsWithoutTerminatorAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         // Unterminated material names and an empty name payload each give a warning; object names
         // do not.
         f.Text(kMat, 0, 1, "unterminated", false).Text(kMat, 0, 2, "also", false);
         f.Sized(kMat, 0, 1, {});
         return f;
     },
     3,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_STREQ(m.materials[0].secondName, "");
     }},
    {"NamesLongerThanTheirFieldAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         // 255 characters plus the terminator do not fit a material or object name, while 254 plus
         // the terminator do, as the last chunk shows. An unterminated 300-character object name
         // also warns.
         f.Text(kMat, 0, 1, std::string(255, 'm')).Text(kMat, 0, 2, std::string(1000, 's'));
         f.Text(kObj, 0, 1, std::string(255, 'o')).Text(kObj, 0, 1, std::string(300, 'p'), false);
         f.Text(kMat, 0, 2, std::string(254, 'k'));  // fits exactly
         return f;
     },
     4,
     [](const Model& m) {
         ExpectGoodStart(m);
         EXPECT_EQ(std::string(m.materials[0].secondName), std::string(254, 'k'));
     }},
    {"FaceNumbersNoIndexHoldsAreSkipped",
     [] {
         ChunkFile f = GoodStart();
         f.Int(kObj, 0, 5, 3);
         // NaN, 3e9 (past the int32 range) and negative infinity cannot become indexes. Those
         // three records warn and are not applied, and the fourth record still lands in face 2.
         f.FaceRecord(0, 0, NAN, 1, 2, 0, 0, 0, 0);
         f.FaceRecord(0, 1, 0, 1, 2, 3e9f, 0, 0, 0);
         f.FaceRecord(0, 2, 0, -INFINITY, 2, 0, 0, 0, 0);
         f.FaceRecord(0, 2, 2, 1, 0, 0, 0, 0, 0);
         return f;
     },
     3,
     [](const Model& m) {
         ExpectGoodStart(m);
         ASSERT_EQ(m.objects[0].faces.size(), 3u);
         EXPECT_EQ(m.objects[0].faces[0].vertex[1], 0);
         EXPECT_EQ(m.objects[0].faces[2].vertex[0], 2);
     }},
};

// The same runner is used here, fed the rows that must warn.
INSTANTIATE_TEST_SUITE_P(Malformed, ModelLoaderTable, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Every prefix of a good file loads without reading past its end: the kept
// part is a clean prefix of the full model.
TEST(ModelLoaderTest, EveryTruncationKeepsACleanPrefix)
{
    // Builds a good file with a face and an end chunk, then loads every prefix from 0 bytes up to
    // the whole file.
    ChunkFile f = GoodStart();
    f.Int(kObj, 0, 5, 1).FaceRecord(0, 0, 0, 1, 2, 0, 0, 0, 0).End();
    for (size_t n = 0; n <= f.bytes.size(); ++n) {
        // The prefix length is cast to a signed type for the iterator arithmetic.
        std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + static_cast<long>(n));
        Loaded l = Load(cut);
        // A prefix may lose chunks, but it never yields more than the full file's one object and
        // three vertices.
        EXPECT_LE(l.model.objects.size(), 1u) << n;
        if (!l.model.objects.empty()) {
            EXPECT_LE(l.model.objects[0].vertices.size(), 3u) << n;
        }
    }
}

TEST(ModelLoaderTest, WarningsNameTheChunk)
{
    ChunkFile f = GoodStart();
    // This is the offset where the bad chunk starts, which the warning must quote.
    const size_t at = f.bytes.size();
    // Vertex index 8 is outside the three-vertex array.
    f.Vector(0, 4, 8, 0, 0, 0);
    Loaded l = Load(f.bytes);
    ASSERT_EQ(l.report.warnings.size(), 1u);
    const std::string& w = l.report.warnings[0];
    EXPECT_NE(w.find("byte " + std::to_string(at)), std::string::npos) << w;
    EXPECT_NE(w.find("vertex 8"), std::string::npos) << w;
}

}  // namespace
