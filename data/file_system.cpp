/*
 * Reads named files either from a directory, with a path prefix, or from a pack in memory, which
 * is an embedded resource or a whole file read in. FileSystem::Open picks the source and sets its
 * FileReader's mode, pack, password and chain. FileReader::Open then loads one whole file into a
 * malloc'd block. ReadChar, ReadLine and Read consume that block through a cursor. A listener set
 * with SetFileOpenListener is told the names asked for. FileSystem::Close leaves the reader in
 * mode -1, in which every open fails.
 */
#include "data/file_system.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/embedded_resources.h"

namespace {

// Reads a whole plain file into a new block; false when it cannot be opened
// or read (or is larger than the 32-bit sizes the system counts in).
bool ReadWholeFile(const char* path, unsigned char** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long length = ok ? ftell(f) : -1;
    // If ftell fails it gives -1, and the length check then refuses the file.
    ok = ok && length >= 0 && length <= INT32_MAX && fseek(f, 0, SEEK_SET) == 0;
    // An empty file still gets a one-byte block, so a successful read never leaves data null, and
    // Size can treat null as no file.
    unsigned char* block = ok ? static_cast<unsigned char*>(malloc(length ? length : 1)) : nullptr;
    if (block && fread(block, 1, length, f) != static_cast<size_t>(length)) {
        free(block);
        block = nullptr;
    }
    fclose(f);
    if (!block) return false;
    *data = block;
    *size = static_cast<uint32_t>(length);
    return true;
}

// The password copy is wiped before its memory goes back to the heap.
void FreePassword(char* password)
{
    if (!password) return;
    // Writing through a volatile pointer keeps the zeroing from being dropped as a dead store
    // before free.
    volatile char* p = password;
    for (size_t i = 0, n = strlen(password); i < n; ++i)
        p[i] = 0;
    free(password);
}

const EmbeddedResource* FindResource(int number)
{
    // A linear search; when no table is linked the count is 0 and nothing is found.
    for (int i = 0; i < g_embeddedResourceCount; ++i) {
        if (g_embeddedResources[i].number == number) return &g_embeddedResources[i];
    }
    return nullptr;
}

FileOpenListener g_openListener = nullptr;
void* g_openContext = nullptr;

}  // namespace

void SetFileOpenListener(FileOpenListener listener, void* context)
{
    g_openListener = listener;
    g_openContext = context;
}

FileReader::FileReader()
    : data(nullptr),
      cursor(nullptr),
      mode(0),
      password(nullptr),
      prefix{},
      pack(nullptr),
      chain(nullptr),
      position(0),
      size(0)
{
}

FileReader::~FileReader() { Close(); }

bool FileReader::Open(const char* name)
{
    if (!name) return false;
    // Mode 0 is a directory: the prefix and name are joined into a path of at most 511 characters,
    // and a longer path fails.
    if (mode == 0) {
        // The previous file is released before reading, so a failed read leaves no file, with Data
        // null and Size 0.
        Close();
        char path[512];
        int n = snprintf(path, sizeof path, "%s%s", prefix, name);
        if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
        // A file that is not there yet is watched too: adding it is a change.
        if (g_openListener && name[0]) g_openListener(path, false, g_openContext);
        if (!ReadWholeFile(path, &data, &size)) return false;
    } else if (mode == 2) {
        // Mode 2 is a pack. The listener gets the bare name with true before extraction, so it
        // also hears names that then fail.
        if (!pack || !pack->data) return false;
        if (g_openListener) g_openListener(name, true, g_openContext);
        Close();
        if (!PackExtract(&data, &size, name, pack, password, chain)) {
            // Reset so that a failed extract leaves the reader with no file.
            data = nullptr;
            size = 0;
            return false;
        }
    } else {
        // Any other mode, including the -1 set by FileSystem::Close, opens nothing.
        return false;
    }
    // Each successful open starts at the block's first byte.
    cursor = data;
    position = 0;
    return true;
}

bool FileReader::Close()
{
    bool had = data != nullptr;
    free(data);
    data = nullptr;
    cursor = nullptr;
    size = 0;
    position = 0;
    return had;
}

unsigned char FileReader::ReadChar()
{
    // With no file or at the end this returns 0, which ReadLine takes as end of data; a zero byte
    // inside the data reads the same way.
    if (!data || static_cast<uint32_t>(position) >= size) return 0;
    position++;
    return *cursor++;
}

char* FileReader::ReadLine(int limit)
{
    if (!data || limit < 3) return nullptr;
    // At most limit - 2 bytes before the carriage return; a longer line is
    // cut there, without its carriage return, and the rest comes next call.
    const int room = limit - 2;
    // For example, with limit 8, six bytes, a carriage return right after them and the terminator
    // fill all eight bytes of this block.
    char* line = static_cast<char*>(malloc(limit));
    if (!line) return nullptr;
    int n = 0;
    for (;;) {
        unsigned char c = ReadChar();
        // End of data ends the line; any bytes already read still form one.
        if (c == 0) break;
        // A carriage return as the very first byte is an empty line: none.
        if (c == 13 && n == 0) break;
        line[n++] = static_cast<char>(c);
        // The carriage return stays at the end of the line; a line feed after it is read as the
        // first byte of the next line.
        if (c == 13) break;
        if (n == room) {
            // A carriage return right at the limit still belongs to the line.
            if (static_cast<uint32_t>(position) < size && *cursor == 13) line[n++] = static_cast<char>(ReadChar());
            break;
        }
    }
    // If nothing was read, the caller gets null. Otherwise the caller receives a malloc'd block
    // that it must free.
    if (n == 0) {
        free(line);
        return nullptr;
    }
    line[n] = 0;
    return line;
}

int FileReader::Read(void* buffer, int count)
{
    if (!buffer || !data || count <= 0) return 0;
    // For example, with size 10, position 7 and count 5, left is 3, so 3 bytes are copied and
    // position becomes 10; a later call copies 0.
    uint32_t left = size - static_cast<uint32_t>(position);
    uint32_t n = static_cast<uint32_t>(count) < left ? static_cast<uint32_t>(count) : left;
    memcpy(buffer, cursor, n);
    cursor += n;
    position += static_cast<int32_t>(n);
    return static_cast<int>(n);
}

const unsigned char* FileReader::Data() const { return data; }
// Size reads 0 whenever no file is loaded, whatever the field holds.
uint32_t FileReader::Size() const { return data ? size : 0; }

FileSystem::FileSystem()
    : mode(kModeNone), packImage(nullptr), packSize(-1), password(nullptr), pack{nullptr, 0, 0}, chain(nullptr)
{
}

FileSystem::~FileSystem()
{
    reader.Close();
    DestroyPackChain(chain);
    free(packImage);
    FreePassword(password);
}

bool FileSystem::Open(int32_t openMode, const char* source, const char* pass)
{
    // Only a pack image read from a file triggers this Close; for an embedded pack packImage is
    // null.
    if (packImage) Close();
    // The previous open's chain is destroyed and unhooked from the reader before any new source is
    // chosen.
    DestroyPackChain(chain);
    chain = nullptr;
    reader.chain = nullptr;
    if (openMode == kModeDirectory) {
        reader.mode = 0;
        reader.pack = nullptr;
        // The prefix is cut to fit the reader's buffer; a null source gives an empty prefix, so
        // names are used as given.
        if (source) {
            size_t n = strlen(source);
            if (n >= sizeof reader.prefix) n = sizeof reader.prefix - 1;
            memcpy(reader.prefix, source, n);
            reader.prefix[n] = 0;
        } else {
            reader.prefix[0] = 0;
        }
        return true;
    }
    if (openMode != kModePack) return false;

    bool ok = false;
    // A source pointer whose value is below 1024 is taken as an embedded resource number rather
    // than a path.
    intptr_t number = reinterpret_cast<intptr_t>(source);
    if (number >= 0 && number < 1024) {
        const EmbeddedResource* res = FindResource(static_cast<int>(number & 0xFFFF));
        // A resource whose size does not fit in 32 bits is refused.
        if (res && res->size <= UINT32_MAX) {
            pack = PackMemory{res->bytes, static_cast<uint32_t>(res->size), 0};
            ok = true;
        }
    } else {
        unsigned char* bytes = nullptr;
        uint32_t length = 0;
        if (ReadWholeFile(source, &bytes, &length)) {
            // The filesystem owns this image and frees it in Close or in its destructor.
            packImage = bytes;
            packSize = static_cast<int32_t>(length);
            pack = PackMemory{packImage, length, 0};
            ok = true;
        }
    }

    // On failure every pack field is cleared, and the reader goes back to mode 0 with whatever
    // prefix it held.
    if (!ok) {
        mode = kModeNone;
        packImage = nullptr;
        packSize = -1;
        FreePassword(password);
        password = nullptr;
        pack = PackMemory{nullptr, 0, 0};
        reader.mode = 0;
        reader.pack = nullptr;
        reader.password = nullptr;
        return false;
    }
    FreePassword(password);
    // The password is copied, so the caller's string need not outlive Open; FreePassword wipes the
    // copy later.
    password = pass ? strdup(pass) : nullptr;
    mode = kModePack;
    chain = CreatePackChain();
    // From here the reader extracts with a pack, password and chain that the filesystem owns; the
    // reader's own Close frees none of them.
    reader.mode = 2;
    reader.pack = &pack;
    reader.password = password;
    reader.chain = chain;
    return true;
}

void FileSystem::Close()
{
    DestroyPackChain(chain);
    chain = nullptr;
    reader.chain = nullptr;
    free(packImage);
    packImage = nullptr;
    FreePassword(password);
    password = nullptr;
    pack = PackMemory{nullptr, 0, 0};
    mode = kModeNone;
    packSize = -1;
    // Mode -1 makes every FileReader::Open fail until the next FileSystem::Open.
    reader.mode = -1;
    reader.pack = nullptr;
    reader.password = nullptr;
}
