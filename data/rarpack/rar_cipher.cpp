/*
 * Builds the RAR 2.0 cipher state from a password and runs its 16-byte block transform in both
 * directions. Key set-up permutes the substitution table with swaps driven by the CRC table, then
 * encrypts the password itself, so the starting key depends on the password. After that, every
 * block changes the key through MixKeys using its cipher text. Because the key moves on with each
 * block, blocks must pass through one RarCipherKey in stream order. DecryptBlocks handles four
 * blocks at a time with a widened table and leaves the same output and state as single-block
 * calls.
 */
#include "data/rarpack/rar_cipher.h"

#include <cstring>

#include "base/little_endian.h"
#include "data/rarpack/crc32.h"

namespace {

constexpr uint32_t kInitialKey[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};

constexpr unsigned char kInitialSubstitution[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233, 14,  88,
    219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,
    217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235, 107, 250,
    75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,
    121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245,
    63,  11,  164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210,
    8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134,
    59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132,
    22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184,
    160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

// Called here only with 11 and 17, so neither shift reaches 32.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t Substitute(const unsigned char* s, uint32_t t)
{
    return static_cast<uint32_t>(s[t & 0xFF]) | static_cast<uint32_t>(s[(t >> 8) & 0xFF]) << 8 |
           static_cast<uint32_t>(s[(t >> 16) & 0xFF]) << 16 | static_cast<uint32_t>(s[t >> 24]) << 24;
}

// The new c and d are a and b mixed with substitutions of c and d under round key k, and the old c
// and d move to a and b. Both ta and tb are computed before anything is written.
inline void Round(const unsigned char* s, uint32_t k, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d)
{
    uint32_t t = (c + Rotl(d, 11)) ^ k;
    const uint32_t ta = a ^ Substitute(s, t);
    t = (d ^ Rotl(c, 17)) + k;
    const uint32_t tb = b ^ Substitute(s, t);
    a = c;
    b = d;
    c = ta;
    d = tb;
}

// The rounds shared by both directions: decryption takes the round keys in
// reverse order (key[3], key[2], key[1], key[0], key[3], ...). Writes the
// result over `block`.
template <bool kForward>
inline void Rounds(const RarCipherKey* state, unsigned char* block)
{
    const uint32_t* key = state->key;
    const unsigned char* s = state->substitution;
    uint32_t a = Get32(block) ^ key[0];
    uint32_t b = Get32(block + 4) ^ key[1];
    uint32_t c = Get32(block + 8) ^ key[2];
    uint32_t d = Get32(block + 12) ^ key[3];
    // Each of the loop's eight passes applies the four round keys: key[0] to key[3] forward,
    // key[3] to key[0] backward.
    const uint32_t k0 = key[kForward ? 0 : 3], k1 = key[kForward ? 1 : 2];
    const uint32_t k2 = key[kForward ? 2 : 1], k3 = key[kForward ? 3 : 0];
    for (int i = 0; i < 32; i += 4) {
        Round(s, k0, a, b, c, d);
        Round(s, k1, a, b, c, d);
        Round(s, k2, a, b, c, d);
        Round(s, k3, a, b, c, d);
    }
    // The halves leave swapped as (c, d, a, b), which lets the same rounds with reversed keys undo
    // them.
    Put32(block, c ^ key[0]);
    Put32(block + 4, d ^ key[1]);
    Put32(block + 8, a ^ key[2]);
    Put32(block + 12, b ^ key[3]);
}

// Decryption of kLanes blocks at once. The key each block starts from
// depends only on the cipher text before it, so the keys are known up front
// and the blocks' rounds, a chain of dependent table look-ups each, can run
// side by side instead of one after the other.
constexpr int kLanes = 4;

// The MixKeys update applied to a bare key array, so a lane's key can move on without touching the
// state.
inline void MixWords(uint32_t* key, const uint32_t* crc, const unsigned char* block)
{
    for (int i = 0; i < 16; i += 4) {
        key[0] ^= crc[block[i]];
        key[1] ^= crc[block[i + 1]];
        key[2] ^= crc[block[i + 2]];
        key[3] ^= crc[block[i + 3]];
    }
}

// The substitution spread over four word tables, one per byte position, so
// that substituting a word takes four loads and three exclusive ors.
struct WideSubstitution {
    uint32_t row[4][256];
};

void Widen(const unsigned char* s, WideSubstitution* w)
{
    for (int i = 0; i < 256; ++i) {
        const uint32_t v = s[i];
        w->row[0][i] = v;
        w->row[1][i] = v << 8;
        w->row[2][i] = v << 16;
        w->row[3][i] = v << 24;
    }
}

// Each row holds its byte in its own position and zero elsewhere, so exclusive or gives the same
// word as the or in Substitute.
inline uint32_t SubstituteWide(const WideSubstitution& w, uint32_t t)
{
    return w.row[0][t & 0xFF] ^ w.row[1][(t >> 8) & 0xFF] ^ w.row[2][(t >> 16) & 0xFF] ^ w.row[3][t >> 24];
}

inline void RoundWide(const WideSubstitution& w, uint32_t k, uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d)
{
    const uint32_t ta = a ^ SubstituteWide(w, (c + Rotl(d, 11)) ^ k);
    const uint32_t tb = b ^ SubstituteWide(w, (d ^ Rotl(c, 17)) + k);
    a = c;
    b = d;
    c = ta;
    d = tb;
}

void DecryptLanes(RarCipherKey* state, const WideSubstitution& s, const uint32_t* crc, unsigned char* blocks)
{
    uint32_t key[kLanes][4];
    uint32_t a[kLanes], b[kLanes], c[kLanes], d[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        const uint32_t* from = l == 0 ? state->key : key[l - 1];
        for (int w = 0; w < 4; ++w)
            key[l][w] = from[w];
        // Lane l starts from lane l-1's key mixed with lane l-1's cipher text, which is what
        // DecryptBlock16 would leave behind; no block has been written yet at this point.
        if (l > 0) MixWords(key[l], crc, blocks + 16 * (l - 1));
        unsigned char* block = blocks + 16 * l;
        a[l] = Get32(block) ^ key[l][0];
        b[l] = Get32(block + 4) ^ key[l][1];
        c[l] = Get32(block + 8) ^ key[l][2];
        d[l] = Get32(block + 12) ^ key[l][3];
    }
    for (int w = 0; w < 4; ++w)
        state->key[w] = key[kLanes - 1][w];
    // The state's next key comes from the last cipher block, read before the output loop
    // overwrites it.
    MixWords(state->key, crc, blocks + 16 * (kLanes - 1));
    for (int i = 0; i < 32; i += 4) {
        // Round keys run from key[3] down to key[0], the decrypting order, and each round runs
        // across all lanes before the next one starts.
        for (int r = 3; r >= 0; --r) {
            for (int l = 0; l < kLanes; ++l)
                RoundWide(s, key[l][r], a[l], b[l], c[l], d[l]);
        }
    }
    for (int l = 0; l < kLanes; ++l) {
        unsigned char* block = blocks + 16 * l;
        Put32(block, c[l] ^ key[l][0]);
        Put32(block + 4, d[l] ^ key[l][1]);
        Put32(block + 8, a[l] ^ key[l][2]);
        Put32(block + 12, b[l] ^ key[l][3]);
    }
}

}  // namespace

void DecryptBlocks(RarCipherKey* state, unsigned char* data, size_t blocks)
{
    const uint32_t* crc = Crc32Table();
    size_t i = 0;
    // For 10 blocks, two groups of four go through the lane path and then two single blocks
    // follow; fewer than four blocks never build the wide table.
    if (blocks >= kLanes) {
        WideSubstitution wide;
        Widen(state->substitution, &wide);
        for (; i + kLanes <= blocks; i += kLanes)
            DecryptLanes(state, wide, crc, data + i * kRarCipherBlock);
    }
    for (; i < blocks; ++i)
        DecryptBlock16(state, data + i * kRarCipherBlock);
}

// The CRC-table entry of each cipher-text byte is exclusive-ored into key word (byte index mod 4).
void MixKeys(RarCipherKey* state, const unsigned char* block)
{
    const uint32_t* crc = Crc32Table();
    for (int i = 0; i < 16; i += 4) {
        state->key[0] ^= crc[block[i]];
        state->key[1] ^= crc[block[i + 1]];
        state->key[2] ^= crc[block[i + 2]];
        state->key[3] ^= crc[block[i + 3]];
    }
}

void EncryptBlock16(RarCipherKey* state, unsigned char* block)
{
    Rounds<true>(state, block);
    // Mixes in the cipher text just produced, the same bytes the decryptor mixes, so both sides
    // keep equal keys.
    MixKeys(state, block);
}

void DecryptBlock16(RarCipherKey* state, unsigned char* block)
{
    unsigned char cipherText[kRarCipherBlock];
    // The cipher text is kept because the rounds overwrite the block, and the key moves on by
    // cipher text, not plain text.
    memcpy(cipherText, block, sizeof cipherText);
    Rounds<false>(state, block);
    MixKeys(state, cipherText);
}

void SetKeyFromPassword(RarCipherKey* state, const char* password)
{
    memcpy(state->key, kInitialKey, sizeof state->key);
    memcpy(state->substitution, kInitialSubstitution, sizeof state->substitution);

    // Room for the longest password, its terminator and the tail of the last
    // 16-byte block it starts.
    unsigned char p[256] = {};
    // Bytes past kRarMaxPassword are ignored. A null or empty password skips both loops and leaves
    // the initial key and table as they are.
    size_t length = password ? strnlen(password, kRarMaxPassword) : 0;
    memcpy(p, password ? password : "", length);

    const uint32_t* crc = Crc32Table();
    unsigned char* sub = state->substitution;
    for (uint32_t j = 0; j < 256; ++j) {
        // Bytes are taken in pairs; with an odd length, the second byte of the last pair is the
        // zero after the password in the cleared buffer.
        for (size_t i = 0; i < length; i += 2) {
            unsigned s2 = crc[(p[i + 1] + j) & 0xFF] & 0xFF;
            unsigned s1 = crc[(p[i] - j) & 0xFF] & 0xFF;
            // Swaps walk s1 upward until it meets s2, so there are at most 255 of them; swaps keep
            // the table a permutation of 0..255.
            for (unsigned k = 1; s1 != s2; ++k) {
                const unsigned other = (s1 + i + k) & 0xFF;
                const unsigned char tmp = sub[s1];
                sub[s1] = sub[other];
                sub[other] = tmp;
                s1 = (s1 + 1) & 0xFF;
            }
        }
    }
    // Encrypting the password's blocks moves the key on through MixKeys, and the cipher text left
    // in p is wiped afterwards. A 17-byte password runs two blocks, the second padded with zeros.
    for (size_t i = 0; i < length; i += kRarCipherBlock)
        EncryptBlock16(state, p + i);
    // The copy holds the password; volatile keeps the wipe from being dropped.
    volatile unsigned char* wipe = p;
    for (size_t i = 0; i < sizeof p; ++i)
        wipe[i] = 0;
}
