#ifndef QUORVEX_TEXTURES_TEXTURE_SERVER_H
#define QUORVEX_TEXTURES_TEXTURE_SERVER_H

#include <cstdint>
#include <set>
#include <string>

#include "base/image.h"

class FileReader;

struct TextureRecord {
    int32_t index;
    char name[256];
    Image* image;     // owned; kept after the upload
    uint32_t glName;  // 0 until UploadAll
    int32_t minLinear;
    int32_t magLinear;
    int32_t clampS;
    int32_t clampT;
    bool mipmap;
    TextureRecord* next;
};

// Every texture of the demo, registered by name before the first frame,
// uploaded once and bound by name.
class TextureServer {
public:
    TextureServer();
    ~TextureServer();
    TextureServer(const TextureServer&) = delete;
    TextureServer& operator=(const TextureServer&) = delete;

    int AddTexture(const char* name, Image* image, int32_t minLinear, int32_t magLinear, int32_t clampS, int32_t clampT,
                   bool mipmap);
    int AddBlankTexture(const char* name, int32_t width, int32_t height, int32_t minLinear, int32_t magLinear,
                        int32_t clampS, int32_t clampT, bool mipmap);
    void UploadAll();
    // Gives GL back every texture UploadAll made (live editing replaces the
    // whole server; a normal run keeps its textures to the end).
    void DeleteUploaded();
    void Bind(const char* name);

    // The first record registered under `name`, or null.
    const TextureRecord* Find(const char* name) const;
    int Count() const { return count; }

    // Names a scene may bind by: the text values of the script's lines and
    // the material names of the models loaded. A texture nobody names is read
    // only by the scene that registered it, which lets that scene leave out
    // filling it when it does not read it itself.
    void NoteReferencedName(const char* name);
    bool IsReferenced(const char* name) const;
    const TextureRecord* First() const { return head; }

private:
    TextureRecord* head;
    TextureRecord* tail;
    int count;
    char lastBound[256];
    // Ordered as SameName compares, so that a lookup by a C string allocates
    // nothing (the frame loop asks) and a long script stays cheap to note.
    struct NameOrder {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const;
        bool operator()(const std::string& a, const char* b) const;
        bool operator()(const char* a, const std::string& b) const;
    };
    std::set<std::string, NameOrder> referenced;
};

// The process-wide texture server: the Engine's, once it exists.
extern TextureServer* g_textureServer;

// Recognises the format of the reader's file by its first bytes and decodes
// it; null when unrecognised or undecodable.
Image* LoadImage(FileReader* reader);

// The same on a block of memory.
Image* LoadImageFromMemory(const unsigned char* data, uint32_t size);

#endif
