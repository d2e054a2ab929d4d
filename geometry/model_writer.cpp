/*
 * Builds models in memory and turns them into a byte stream of chunks, each an 8-byte header
 * (class, index, subtype, a zero byte, a 32-bit length) followed by its payload. The Add functions
 * append entries and keep each count field equal to its vector's size. WriteModel checks the
 * model, then writes the two count chunks, every material, every object and a closing all-zero
 * header into a local buffer, and swaps that buffer into the caller's vector only on success.
 * Every integer and float goes through AppendInt32, so the byte order is whatever Put32 gives.
 */
#include "geometry/model_writer.h"

#include <cstring>

#include "base/little_endian.h"

// The memcpy takes the signed value's bits unchanged, so -1 goes out as 0xFFFFFFFF.
void AppendInt32(std::vector<uint8_t>& out, int32_t value)
{
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    Put32(&out, v);
}

// The float's bit pattern is written, not a converted value: 1.0f goes out as 0x3F800000.
void AppendFloat(std::vector<uint8_t>& out, float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(out, bits);
}

void AppendChunk(std::vector<uint8_t>& out, uint8_t cls, uint8_t index, uint8_t subtype, int32_t length,
                 const void* payload, size_t payloadSize)
{
    out.push_back(cls);
    out.push_back(index);
    out.push_back(subtype);
    // The fourth header byte is always zero, padding the header to 8 bytes before the 4-byte
    // length.
    out.push_back(0);
    AppendInt32(out, length);
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    // A null payload writes the header alone, as the end chunk does, and payloadSize is then
    // ignored.
    if (p) out.insert(out.end(), p, p + payloadSize);
}

void SetModelName(char* field, const char* name)
{
    // At most kModelNameSize - 1 characters are copied, so the terminator always fits and field
    // must hold kModelNameSize bytes; a null name leaves an empty string.
    size_t n = name ? strnlen(name, kModelNameSize - 1) : 0;
    if (n) std::memcpy(field, name, n);
    field[n] = '\0';
}

Material& AddMaterial(Model& model, const char* name, uint8_t red, uint8_t green, uint8_t blue)
{
    // The entry is default-constructed, so fields not set here keep whatever Material's default
    // gives.
    model.materials.emplace_back();
    Material& m = model.materials.back();
    SetModelName(m.name, name);
    m.colour[0] = red;
    m.colour[1] = green;
    m.colour[2] = blue;
    model.materialCount = static_cast<int32_t>(model.materials.size());
    return m;
}

MeshObject& AddObject(Model& model, const char* name, bool textured, uint32_t material)
{
    model.objects.emplace_back();
    MeshObject& o = model.objects.back();
    SetModelName(o.name, name);
    o.textured = textured;
    o.material = material;
    model.objectCount = static_cast<int32_t>(model.objects.size());
    return o;
}

int32_t AddVertex(MeshObject& object, const Vec3& position, const Vec3& normal)
{
    // Position and normal are pushed together, which keeps the one-normal-per-vertex rule that
    // WriteModel checks. The first vertex returns 0.
    object.vertices.push_back(position);
    object.normals.push_back(normal);
    object.vertexCount = static_cast<int32_t>(object.vertices.size());
    return object.vertexCount - 1;
}

int32_t AddTexCoord(MeshObject& object, float u, float v)
{
    TexCoord t;
    t.u = u;
    t.v = v;
    object.texCoords.push_back(t);
    object.texCoordCount = static_cast<int32_t>(object.texCoords.size());
    return object.texCoordCount - 1;
}

// The numbers are stored as given; WriteModel later checks only that they lie within plus or minus
// 2^24.
void AddFace(MeshObject& object, int32_t v0, int32_t v1, int32_t v2, int32_t t0, int32_t t1, int32_t t2,
             int32_t material)
{
    Face f;
    f.vertex[0] = v0;
    f.vertex[1] = v1;
    f.vertex[2] = v2;
    f.texCoord[0] = t0;
    f.texCoord[1] = t1;
    f.texCoord[2] = t2;
    f.material = material;
    object.faces.push_back(f);
    object.faceCount = static_cast<int32_t>(object.faces.size());
}

namespace {

enum { kObject = 1, kMaterial = 2 };
// 2^24 = 16777216, the range in which every integer has an exact float.
const int32_t kMaxFaceNumber = 1 << 24;

void Int32Chunk(std::vector<uint8_t>& out, uint8_t cls, uint8_t index, uint8_t subtype, int32_t value)
{
    std::vector<uint8_t> p;
    AppendInt32(p, value);
    AppendChunk(out, cls, index, subtype, 4, p.data(), p.size());
}

void StringChunk(std::vector<uint8_t>& out, uint8_t cls, uint8_t index, uint8_t subtype, const char* text)
{
    // The text is cut to kModelNameSize - 1 characters and followed by a zero, so the length
    // includes the terminator: "box" gives 4.
    size_t n = strnlen(text, kModelNameSize - 1);
    std::vector<uint8_t> p(text, text + n);
    p.push_back(0);
    AppendChunk(out, cls, index, subtype, static_cast<int32_t>(p.size()), p.data(), p.size());
}

// An index plus three floats is 4 + 3 x 4 = 16 bytes; always class kObject, used for both vertices
// and normals.
void VectorRecord(std::vector<uint8_t>& out, uint8_t index, uint8_t subtype, int32_t i, const Vec3& v)
{
    std::vector<uint8_t> p;
    AppendInt32(p, i);
    AppendFloat(p, v.x);
    AppendFloat(p, v.y);
    AppendFloat(p, v.z);
    AppendChunk(out, kObject, index, subtype, 16, p.data(), p.size());
}

// Subtypes 1 and 2 carry the two names, 3 the three colour bytes, and 5 and 6 the two integer
// pairs as 8-byte payloads.
void WriteMaterial(std::vector<uint8_t>& out, uint8_t index, const Material& m)
{
    StringChunk(out, kMaterial, index, 1, m.name);
    StringChunk(out, kMaterial, index, 2, m.secondName);
    AppendChunk(out, kMaterial, index, 3, 3, m.colour, 3);
    const int32_t* pairs[2] = {m.firstPair, m.secondPair};
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> p;
        AppendInt32(p, pairs[k][0]);
        AppendInt32(p, pairs[k][1]);
        AppendChunk(out, kMaterial, index, static_cast<uint8_t>(5 + k), 8, p.data(), p.size());
    }
}

void WriteObject(std::vector<uint8_t>& out, uint8_t index, const MeshObject& o)
{
    StringChunk(out, kObject, index, 1, o.name);
    const uint8_t flag = o.textured ? 'Y' : 'N';
    AppendChunk(out, kObject, index, 2, 1, &flag, 1);
    Int32Chunk(out, kObject, index, 3, static_cast<int32_t>(o.material));

    // Each list is a count chunk followed by one record per entry under the same subtype, and each
    // record starts with its own index.
    const int32_t vertexCount = static_cast<int32_t>(o.vertices.size());
    Int32Chunk(out, kObject, index, 4, vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
        VectorRecord(out, index, 4, i, o.vertices[size_t(i)]);
    // The normals' count comes from the vertex count just written.
    Int32Chunk(out, kObject, index, 7, vertexCount);
    // o.normals has as many entries as o.vertices here, because WriteModel refuses the model
    // otherwise.
    for (int32_t i = 0; i < vertexCount; ++i)
        VectorRecord(out, index, 7, i, o.normals[size_t(i)]);

    // An object with no texture coordinates writes no subtype 6 chunks at all. Each record is
    // index, u, v: 12 bytes.
    if (!o.texCoords.empty()) {
        const int32_t count = static_cast<int32_t>(o.texCoords.size());
        Int32Chunk(out, kObject, index, 6, count);
        for (int32_t i = 0; i < count; ++i) {
            std::vector<uint8_t> p;
            AppendInt32(p, i);
            AppendFloat(p, o.texCoords[size_t(i)].u);
            AppendFloat(p, o.texCoords[size_t(i)].v);
            AppendChunk(out, kObject, index, 6, 12, p.data(), p.size());
        }
    }

    const int32_t faceCount = static_cast<int32_t>(o.faces.size());
    Int32Chunk(out, kObject, index, 5, faceCount);
    for (int32_t i = 0; i < faceCount; ++i) {
        const Face& f = o.faces[size_t(i)];
        std::vector<uint8_t> p;
        AppendInt32(p, i);
        for (int k = 0; k < 3; ++k)
            AppendFloat(p, static_cast<float>(f.vertex[k]));
        AppendInt32(p, 0);
        for (int k = 0; k < 3; ++k)
            AppendFloat(p, static_cast<float>(f.texCoord[k]));
        AppendInt32(p, f.material);
        // Stored as 16: the reader takes 2 x 16 + 4 = 36 bytes.
        AppendChunk(out, kObject, index, 5, 16, p.data(), p.size());
    }
}

}  // namespace

bool WriteModel(const Model& model, std::vector<uint8_t>* out, std::string* error)
{
    std::string reason;
    // The checks run in this order and stop at the first failure, so only one reason is reported.
    if (model.objects.size() > kMaxModelObjects) {
        reason = "more than 256 objects";
    } else if (model.materials.size() > kMaxModelMaterials) {
        reason = "more than 256 materials";
    } else {
        for (const MeshObject& o : model.objects) {
            // A mismatch would make WriteObject index o.normals by the vertex count.
            if (o.normals.size() != o.vertices.size()) {
                reason = std::string("object \"") + o.name + "\": normals are not one per vertex";
                break;
            }
            // Face numbers travel as floats, exact only up to 2^24.
            const size_t most = static_cast<size_t>(kMaxFaceNumber);
            // The list sizes are bounded as well as the face numbers, so an object with more than
            // 16777216 vertices fails even if its faces use small numbers.
            bool exact = o.vertices.size() <= most && o.texCoords.size() <= most;
            for (const Face& f : o.faces) {
                for (int k = 0; k < 3; ++k) {
                    // The bound is inclusive: 16777216 passes, while 16777217 fails because it has
                    // no exact float.
                    exact = exact && f.vertex[k] >= -kMaxFaceNumber && f.vertex[k] <= kMaxFaceNumber &&
                            f.texCoord[k] >= -kMaxFaceNumber && f.texCoord[k] <= kMaxFaceNumber;
                }
            }
            if (!exact) {
                reason = std::string("object \"") + o.name + "\": a face number beyond 16777216";
                break;
            }
        }
    }
    // On failure out is left unchanged, and error, when given, receives the reason.
    if (!reason.empty()) {
        if (error) *error = reason;
        return false;
    }

    // Because the stream is built locally, a failed write never touches out; the swap hands out's
    // old contents to bytes, which drops them.
    std::vector<uint8_t> bytes;
    // The header counts come from the stored count fields, while the loops below use the vector
    // sizes.
    Int32Chunk(bytes, kObject, 0, 0, model.objectCount);
    Int32Chunk(bytes, kMaterial, 0, 0, model.materialCount);
    for (size_t i = 0; i < model.materials.size(); ++i)
        WriteMaterial(bytes, static_cast<uint8_t>(i), model.materials[i]);
    for (size_t i = 0; i < model.objects.size(); ++i)
        WriteObject(bytes, static_cast<uint8_t>(i), model.objects[i]);
    AppendChunk(bytes, 0, 0, 0, 0, nullptr, 0);
    out->swap(bytes);
    return true;
}
