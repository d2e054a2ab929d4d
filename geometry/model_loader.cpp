/*
 * Reads a chunked model format into a Model from a FileReader or from memory, both behind
 * ChunkInput. Run reads an 8-byte header per chunk (class, index, subtype, a reserved byte, a
 * signed length) and its payload, then passes object and material chunks to ObjectChunk and
 * MaterialChunk. These check each count, record index and string before storing it, and add a
 * report line for anything passed over. A chunk whose index differs from the previous chunk of its
 * class appends a new object or material. Loading stops at an end chunk, at the end of data, or at
 * an unusable length.
 */
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "data/file_system.h"
#include "geometry/model.h"

namespace {

// Chunks of any other class are read and ignored.
enum { kClassEnd = 0, kClassObject = 1, kClassMaterial = 2 };
// Index bytes run from 0 to 255, so the first object or material chunk always differs from this
// and appends.
enum { kNoIndex = -1 };  // no index byte takes this value
// Leaves room for the terminating zero in the 255-byte name fields.
enum { kMaxNameLength = kModelNameSize - 1 };

// Where the chunks come from: the reader's block read, or a block of memory.
class ChunkInput {
public:
    virtual ~ChunkInput() = default;
    // Returns the number of bytes copied, fewer than count at the end of the data.
    virtual int Read(void* buffer, int count) = 0;
    virtual size_t Remaining() const = 0;
};

class ReaderInput : public ChunkInput {
public:
    explicit ReaderInput(FileReader& r) : reader(r) {}
    int Read(void* buffer, int count) override { return reader.Read(buffer, count); }
    size_t Remaining() const override
    {
        uint32_t size = reader.Size();
        uint32_t at = static_cast<uint32_t>(reader.Position());
        // Clamped to 0 when the position is at or past the end.
        return at < size ? size - at : 0;
    }

private:
    FileReader& reader;
};

class MemoryInput : public ChunkInput {
public:
    // A null pointer reads as empty data.
    MemoryInput(const uint8_t* d, size_t n) : data(d), size(d ? n : 0), at(0) {}
    int Read(void* buffer, int count) override
    {
        if (count <= 0) return 0;
        // Copies the smaller of count and the bytes left.
        size_t n = static_cast<size_t>(count) < size - at ? static_cast<size_t>(count) : size - at;
        if (n) std::memcpy(buffer, data + at, n);
        at += n;
        return static_cast<int>(n);
    }
    size_t Remaining() const override { return size - at; }

private:
    const uint8_t* data;
    size_t size;
    size_t at;
};

int32_t ReadInt32(const uint8_t* p)
{
    uint32_t v = Get32(p);
    int32_t s;
    // The 32-bit value reinterpreted as signed: bytes FF FF FF FF give -1.
    std::memcpy(&s, &v, sizeof s);
    return s;
}

float ReadFloat(const uint8_t* p)
{
    int32_t bits = ReadInt32(p);
    float f;
    // The same four bytes taken as a float's bit pattern, not converted as a number.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Truncation toward zero, refused for values no int32 holds (and NaN).
bool TruncateIndex(float f, int32_t* out)
{
    // Accepts only values strictly between -2^31 and 2^31, and NaN fails both comparisons.
    // Truncation then gives 2.9 -> 2 and -2.9 -> -2.
    if (!(f > -2147483648.0f && f < 2147483648.0f)) return false;
    *out = static_cast<int32_t>(f);
    return true;
}

struct Chunk {
    // Byte position of the chunk's header from where reading began. Used only in warnings.
    size_t offset;
    int cls;
    int index;
    int subtype;
    int32_t length;  // as stored
    const uint8_t* payload;
    // Bytes actually held. For face records this differs from the stored length.
    size_t size;  // bytes read
};

class Loader {
public:
    // Callers pass the input's byte count as the budget.
    Loader(Model& m, ModelLoadReport* r, size_t dataSize)
        : model(m), report(r), elementBudget(dataSize), elementsLive(0)
    {
    }

    void Run(ChunkInput& input);

private:
    void Warn(const Chunk& c, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void HeaderValue(const Chunk& c, int32_t* field);
    void ObjectChunk(const Chunk& c);
    void MaterialChunk(const Chunk& c);
    template <typename T>
    bool Resize(const Chunk& c, std::vector<T>& array, int32_t count, const char* what);
    template <typename T>
    T* Element(const Chunk& c, std::vector<T>& array, size_t recordSize, const char* what);
    bool String(const Chunk& c, char* field, const char* what);

    Model& model;
    ModelLoadReport* report;
    // Elements of all arrays together may not outnumber the bytes of the
    // file: no file could describe more, and a lying count must not be
    // able to ask for gigabytes.
    size_t elementBudget;
    size_t elementsLive;
};

void Loader::Warn(const Chunk& c, const char* format, ...)
{
    // Without a report, warnings cost nothing. With one, the message is clipped at 255 characters
    // and the full line at 399.
    if (!report) return;
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char line[400];
    snprintf(line, sizeof line, "chunk at byte %zu (class %d, index %d, subtype %d, length %d): %s", c.offset, c.cls,
             c.index, c.subtype, static_cast<int>(c.length), text);
    report->warnings.emplace_back(line);
}

void Loader::HeaderValue(const Chunk& c, int32_t* field)
{
    // A short payload leaves the field as it was.
    if (c.size < 4) {
        Warn(c, "count needs 4 bytes; skipped");
        return;
    }
    *field = ReadInt32(c.payload);
}

template <typename T>
bool Loader::Resize(const Chunk& c, std::vector<T>& array, int32_t count, const char* what)
{
    if (count < 0) {
        Warn(c, "negative %s count %d; skipped", what, static_cast<int>(count));
        return false;
    }
    // Elements held by every other array. This array's old size is replaced, not added to, so
    // elementsLive never exceeds elementBudget and the subtraction below cannot underflow.
    // Example: budget 100, 60 live with 40 of them here, count 70: others is 20, 70 <= 80 is
    // accepted, and 90 are live.
    size_t others = elementsLive > array.size() ? elementsLive - array.size() : 0;
    if (static_cast<size_t>(count) > elementBudget - others) {
        Warn(c, "%s count %d is more than the file could describe; skipped", what, static_cast<int>(count));
        return false;
    }
    // Every element is reset to its default, so records read before a repeated count chunk are
    // lost.
    array.assign(static_cast<size_t>(count), T());
    elementsLive = others + static_cast<size_t>(count);
    return true;
}

template <typename T>
T* Loader::Element(const Chunk& c, std::vector<T>& array, size_t recordSize, const char* what)
{
    // Too short for the index plus its values.
    if (c.size < recordSize) {
        Warn(c, "%s record needs %zu bytes; skipped", what, recordSize);
        return nullptr;
    }
    // The record's first four bytes choose the element.
    int32_t i = ReadInt32(c.payload);
    if (i < 0 || static_cast<size_t>(i) >= array.size()) {
        if (array.empty())
            Warn(c, "%s %d comes before its count chunk (or the count is 0); skipped", what, static_cast<int>(i));
        else Warn(c, "%s %d is outside the %zu of its count chunk; skipped", what, static_cast<int>(i), array.size());
        return nullptr;
    }
    // The pointer stays valid until the array is resized again.
    return &array[static_cast<size_t>(i)];
}

bool Loader::String(const Chunk& c, char* field, const char* what)
{
    // The zero must lie within the payload. It is copied too, so at most 254 characters fit.
    const void* end = std::memchr(c.payload, 0, c.size);
    if (!end) {
        Warn(c, "%s has no terminating zero; skipped", what);
        return false;
    }
    size_t n = static_cast<size_t>(static_cast<const uint8_t*>(end) - c.payload);
    if (n > kMaxNameLength) {
        Warn(c, "%s of %zu characters is longer than %d; skipped", what, n, kMaxNameLength);
        return false;
    }
    std::memcpy(field, c.payload, n + 1);
    return true;
}

void Loader::ObjectChunk(const Chunk& c)
{
    // Run has already appended for a new index, so only an index past the objects so far fails
    // here. A first chunk with index 3 is refused, and the empty object appended for it stays.
    if (c.index >= static_cast<int>(model.objects.size())) {
        Warn(c, "object %d skips ahead of the %zu objects so far; skipped", c.index, model.objects.size());
        return;
    }
    MeshObject& o = model.objects[static_cast<size_t>(c.index)];
    // A stored length of 4 marks a count chunk for subtypes 4 to 7. Records are 12 or more bytes
    // long.
    const bool count = c.length == 4;
    switch (c.subtype) {
        case 1: {
            // A name may fill its payload without a terminator.
            const void* end = std::memchr(c.payload, 0, c.size);
            // Without a zero, the whole payload is the name.
            size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - c.payload) : c.size;
            if (n > kMaxNameLength) {
                Warn(c, "object name of %zu characters is longer than %d; skipped", n, kMaxNameLength);
                return;
            }
            std::memcpy(o.name, c.payload, n);
            o.name[n] = '\0';
            return;
        }
        case 2:
            // Only a first byte of 'Y' marks the object textured. Any other byte, or an empty
            // payload, clears the mark.
            o.textured = c.size > 0 && c.payload[0] == 'Y';
            return;
        case 3:
            if (c.size < 4) {
                Warn(c, "material index needs 4 bytes; skipped");
                return;
            }
            // A negative number becomes a large unsigned one, which DrawModel's materials.size()
            // comparison passes over.
            o.material = static_cast<uint32_t>(ReadInt32(c.payload));
            return;
        case 4:
            if (count) {
                // vertexCount follows the array only when the resize is accepted.
                if (Resize(c, o.vertices, ReadInt32(c.payload), "vertex"))
                    o.vertexCount = static_cast<int32_t>(o.vertices.size());
            } else if (Vec3* v = Element(c, o.vertices, 16, "vertex")) {
                *v = Vec3(ReadFloat(c.payload + 4), ReadFloat(c.payload + 8), ReadFloat(c.payload + 12));
            }
            return;
        case 5:
            if (count) {
                if (Resize(c, o.faces, ReadInt32(c.payload), "face"))
                    o.faceCount = static_cast<int32_t>(o.faces.size());
            } else if (Face* f = Element(c, o.faces, 36, "face")) {
                // Vertex numbers at 4, 8, 12; 4 unused bytes; texture-coordinate
                // numbers at 20, 24, 28; the material at 32.
                Face read;
                for (int k = 0; k < 3; ++k) {
                    // Corners are read into a local face, so a bad number in any corner leaves the
                    // stored face unchanged.
                    if (!TruncateIndex(ReadFloat(c.payload + 4 + 4 * k), &read.vertex[k]) ||
                        !TruncateIndex(ReadFloat(c.payload + 20 + 4 * k), &read.texCoord[k])) {
                        Warn(c, "face corner number is not a number an index can hold; skipped");
                        return;
                    }
                }
                read.material = ReadInt32(c.payload + 32);
                *f = read;
            }
            return;
        case 6:
            if (count) {
                if (Resize(c, o.texCoords, ReadInt32(c.payload), "texture coordinate"))
                    o.texCoordCount = static_cast<int32_t>(o.texCoords.size());
            } else if (TexCoord* t = Element(c, o.texCoords, 12, "texture coordinate")) {
                t->u = ReadFloat(c.payload + 4);
                t->v = ReadFloat(c.payload + 8);
            }
            return;
        case 7:
            // The payload's own number is not used: one normal per vertex.
            if (count) {
                // The normal array is sized from vertexCount, so this chunk must come after the
                // vertex count. With no vertex count it empties the normals.
                Resize(c, o.normals, o.vertexCount, "normal");
            } else if (Vec3* n = Element(c, o.normals, 16, "normal")) {
                *n = Vec3(ReadFloat(c.payload + 4), ReadFloat(c.payload + 8), ReadFloat(c.payload + 12));
            }
            return;
        default:
            return;
    }
}

void Loader::MaterialChunk(const Chunk& c)
{
    if (c.index >= static_cast<int>(model.materials.size())) {
        Warn(c, "material %d skips ahead of the %zu materials so far; skipped", c.index, model.materials.size());
        return;
    }
    Material& m = model.materials[static_cast<size_t>(c.index)];
    switch (c.subtype) {
        case 1:
            String(c, m.name, "material name");
            return;
        case 2:
            String(c, m.secondName, "second material name");
            return;
        case 3:
            // The first three payload bytes are the colour.
            if (c.size < 3) {
                Warn(c, "colour needs 3 bytes; skipped");
                return;
            }
            std::memcpy(m.colour, c.payload, 3);
            return;
        case 5:
        case 6: {
            if (c.size < 8) {
                Warn(c, "value pair needs 8 bytes; skipped");
                return;
            }
            // Subtype 5 fills the first pair and subtype 6 the second.
            int32_t* pair = c.subtype == 5 ? m.firstPair : m.secondPair;
            pair[0] = ReadInt32(c.payload);
            pair[1] = ReadInt32(c.payload + 4);
            return;
        }
        default:
            return;
    }
}

void Loader::Run(ChunkInput& input)
{
    int lastObject = kNoIndex;
    int lastMaterial = kNoIndex;
    std::vector<uint8_t> payload;
    size_t offset = 0;
    for (;;) {
        // Zeroed so that a short read leaves zeros in the bytes not reached.
        uint8_t header[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        int got = input.Read(header, 8);
        // No bytes at all is a normal end, with no warning.
        if (got <= 0) return;
        Chunk c{offset, header[0], header[1], header[2], ReadInt32(header + 4), nullptr, 0};
        // Tested before the short-header case, so a cut header that begins with class 0 also ends
        // quietly.
        if (c.cls == kClassEnd) return;
        if (got < 8) {
            Warn(c, "chunk header cut short by the end of the data; load ends");
            return;
        }
        // Past a negative or overlong length nothing says where the next
        // chunk starts, so the load ends at such a chunk.
        if (c.length < 0) {
            Warn(c, "negative length; load ends");
            return;
        }
        int64_t size = c.length;
        // A face record's stored length n stands for 2n+4 payload bytes: 16 gives 36, the size of
        // a face record. A face count chunk (length 4) keeps its 4 bytes.
        if (c.cls == kClassObject && c.subtype == 5 && c.length != 4) size = 2 * size + 4;
        size_t left = input.Remaining();
        // The INT32_MAX bound keeps the size within the int that Read takes.
        if (static_cast<uint64_t>(size) > left || size > INT32_MAX) {
            Warn(c, "payload of %lld bytes cut short by the end of the data (%zu left); load ends",
                 static_cast<long long>(size), left);
            return;
        }
        payload.assign(static_cast<size_t>(size), 0);
        if (size > 0 && input.Read(payload.data(), static_cast<int>(size)) != size) {
            Warn(c, "payload could not be read; load ends");
            return;
        }
        // Never null, so an empty payload still reads as zero bytes.
        static const uint8_t kNoBytes[1] = {0};
        c.payload = payload.empty() ? kNoBytes : payload.data();
        c.size = payload.size();
        // Advances past the header and the bytes actually read, which for faces is the doubled
        // size.
        offset += 8 + payload.size();

        // Header chunks set the counts without appending an object or material and without
        // changing the last index seen.
        if (c.index == 0 && c.subtype == 0 && c.cls == kClassObject) {
            HeaderValue(c, &model.objectCount);
        } else if (c.index == 0 && c.subtype == 0 && c.cls == kClassMaterial) {
            HeaderValue(c, &model.materialCount);
        } else if (c.cls == kClassObject) {
            if (c.index != lastObject) model.objects.emplace_back();
            lastObject = c.index;
            ObjectChunk(c);
        } else if (c.cls == kClassMaterial) {
            if (c.index != lastMaterial) model.materials.emplace_back();
            lastMaterial = c.index;
            MaterialChunk(c);
        }
    }
}

}  // namespace

bool LoadModel(Model& model, FileReader& reader, ModelLoadReport* report)
{
    ReaderInput input(reader);
    // The budget is the bytes from the reader's current position to the end.
    Loader loader(model, report, input.Remaining());
    loader.Run(input);
    return true;
}

bool LoadModelFromMemory(Model& model, const uint8_t* data, size_t size, ModelLoadReport* report)
{
    MemoryInput input(data, size);
    Loader loader(model, report, input.Remaining());
    loader.Run(input);
    return true;
}
