#ifndef QUORVEX_DATA_FILE_SYSTEM_H
#define QUORVEX_DATA_FILE_SYSTEM_H

#include <cstdint>

#include "data/rarpack/pack_reader.h"

// The whole-file cursor a FileSystem hands out. One file at a time: opening
// the next one drops the previous one.
class FileReader {
public:
    FileReader();
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool Open(const char* name);
    bool Close();
    unsigned char ReadChar();
    // A new malloc'd line (free() it), or null; `limit` is the caller's
    // line buffer size.
    char* ReadLine(int limit);
    int Read(void* buffer, int count);
    const unsigned char* Data() const;
    uint32_t Size() const;

    // Bytes read since Open.
    int32_t Position() const { return position; }

private:
    friend class FileSystem;

    unsigned char* data;
    const unsigned char* cursor;
    int32_t mode;          // 0 plain files, 2 pack, -1 closed
    const char* password;  // borrowed from the FileSystem
    char prefix[256];
    PackMemory* pack;  // borrowed from the FileSystem
    PackChain* chain;  // borrowed from the FileSystem
    int32_t position;
    uint32_t size;
};

// Told of every file a reader opens: the plain file's path, or the pack
// member's name (`fromPack`). Live editing watches these files.
typedef void (*FileOpenListener)(const char* name, bool fromPack, void* context);
void SetFileOpenListener(FileOpenListener listener, void* context);

// One source of files: a directory, or a pack held whole in memory.
class FileSystem {
public:
    enum { kModeNone = -1, kModeDirectory = 0, kModePack = 2 };

    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Directory mode: `source` is a prefix (or null). Pack mode: `source` is
    // a file name, or an embedded resource number below 1024 passed as
    // (const char*)(intptr_t)number.
    bool Open(int32_t mode, const char* source, const char* password);
    void Close();

    FileReader reader;

    int32_t Mode() const { return mode; }

private:
    int32_t mode;
    unsigned char* packImage;
    int32_t packSize;
    char* password;
    PackMemory pack;
    // Decoder state kept between the reader's extractions from the pack.
    PackChain* chain;
};

#endif
