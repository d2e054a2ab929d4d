#ifndef QUORVEX_DATA_RARPACK_RAR_CIPHER_H
#define QUORVEX_DATA_RARPACK_RAR_CIPHER_H

#include <cstddef>
#include <cstdint>

// The RAR 2.0 block cipher: 16-byte blocks read as four little-endian words,
// 32 rounds, a password-permuted byte substitution and a key that every block
// changes (MixKeys). Encrypting and decrypting from the same starting state
// give the block back and leave the same state behind.

constexpr int kRarCipherBlock = 16;
// Password bytes the key set-up takes; longer passwords are cut here, as the
// pack reader's own password buffer does.
constexpr int kRarMaxPassword = 254;

struct RarCipherKey {
    uint32_t key[4];
    unsigned char substitution[256];
};

void SetKeyFromPassword(RarCipherKey* state, const char* password);
void EncryptBlock16(RarCipherKey* state, unsigned char* block);
void DecryptBlock16(RarCipherKey* state, unsigned char* block);
// The same as DecryptBlock16 on each of `blocks` consecutive blocks, faster.
void DecryptBlocks(RarCipherKey* state, unsigned char* data, size_t blocks);
void MixKeys(RarCipherKey* state, const unsigned char* block);

#endif
