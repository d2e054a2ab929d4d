#ifndef QUORVEX_DATA_RARPACK_PACK_STATE_H
#define QUORVEX_DATA_RARPACK_PACK_STATE_H

// Working state of the pack reader, shared by its parts (walk, decoder,
// cipher). One extraction at a time per process.

#include <cstdint>

#include "data/rarpack/pack_reader.h"
#include "data/rarpack/rar_cipher.h"
#include "data/rarpack/rar_format.h"

constexpr int kPasswordBuffer = 255;  // up to 254 characters and a terminator
constexpr uint32_t kWindowSize = 0x100000;
constexpr uint32_t kWindowMask = kWindowSize - 1;

struct MainHeader {
    uint16_t headCrc;
    uint8_t type;
    uint16_t flags;
    uint16_t headSize;
};

struct FileHeader {
    uint16_t headCrc;
    uint8_t type;
    uint16_t flags;
    uint16_t headSize;
    uint32_t packSize;
    uint32_t unpSize;
    uint8_t hostOs;
    uint32_t fileCrc;
    uint32_t fileTime;
    uint8_t unpVer;
    uint8_t method;
    uint16_t nameSize;
    uint32_t attributes;
};

struct PackState {
    char requested[kMaxMemberName + 1];
    char password[kPasswordBuffer];
    PackMemory* archive;
    uint32_t* byteCount;  // the caller's count of bytes produced
    MainHeader main;
    FileHeader file;
    FileHeader savedFile;
    uint8_t lastBlockType;
    uint32_t headerCrc;  // running CRC over header bytes 2..31 and the name
    char memberName[kMaxMemberName + 1];
    bool headerBroken;  // the current file header's CRC does not match
    uint32_t blockStart;
    uint32_t nextBlock;
    bool found;
    unsigned char* result;
    uint32_t resultCapacity;  // bytes of the result block (at most the unpacked size)
    unsigned char* window;
    bool decodedInCall;  // a member has been decoded into this call's window
    uint32_t packedLeft;
    int encryption;  // 0, or the unpack version of the encrypted member
    RarCipherKey cipher;
    // The key made from the password, once per call or per open pack; every
    // encrypted member starts from a copy of it.
    RarCipherKey passwordKey;
    bool keyReady;
    PackChain* chain;  // the open pack's, or null
};

extern PackState g_pack;

// Next packed bytes of the current member, decrypted when it is encrypted.
uint32_t ReadPackedData(unsigned char* buffer, uint32_t count);

#endif
