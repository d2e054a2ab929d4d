/*
 * Checks the CRC-32 helpers and the RAR cipher's key setup and 16-byte block routines. Pattern
 * gives repeatable bytes from a seed, and SameState compares a whole key state: the key words and
 * the substitution table. Because the key changes after each block, decryption must start from a
 * freshly set key and take the blocks in the order they were encrypted. The tests check that
 * decrypting one block at a time, in 8192-byte pieces or in one DecryptBlocks call ends on the
 * same bytes and the same key state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/rarpack/crc32.h"
#include "data/rarpack/rar_cipher.h"

namespace {

std::vector<unsigned char> Pattern(size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    unsigned x = seed;
    for (auto& b : v) {
        // A linear congruential step; bits 16..23 of the state become each byte, so equal seeds
        // give equal data.
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return v;
}

bool SameState(const RarCipherKey& a, const RarCipherKey& b)
{
    return memcmp(a.key, b.key, sizeof a.key) == 0 &&
           memcmp(a.substitution, b.substitution, sizeof a.substitution) == 0;
}

}  // namespace

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32Table()[1], 0x77073096u);
    // Feeding in odd-sized pieces gives the same as one call.
    auto data = Pattern(1001, 7);
    // Streaming form: start from kCrc32Start, update piece by piece, then finish; 3 + 500 + 498
    // covers all 1001 bytes.
    uint32_t s = kCrc32Start;
    s = Crc32Update(s, data.data(), 3);
    s = Crc32Update(s, data.data() + 3, 500);
    s = Crc32Update(s, data.data() + 503, 498);
    EXPECT_EQ(Crc32Final(s), Crc32(data.data(), data.size()));
}

TEST(RarCipher, KeySetupKeepsSubstitutionAPermutation)
{
    for (const char* pw : {"", "x", "password", "an odd one", "0123456789abcdefXYZ"}) {
        RarCipherKey k;
        SetKeyFromPassword(&k, pw);
        // Every value 0..255 must appear in the 256-entry table, for every password including the
        // empty one.
        bool seen[256] = {};
        for (unsigned char c : k.substitution)
            seen[c] = true;
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(seen[i]) << pw << " lost " << i;
    }
}

TEST(RarCipher, DifferentPasswordsGiveDifferentKeys)
{
    RarCipherKey a, b, c, empty;
    SetKeyFromPassword(&a, "password");
    // Passwords that differ only in their last character must still give different states.
    SetKeyFromPassword(&b, "passwore");
    SetKeyFromPassword(&c, "p");
    SetKeyFromPassword(&empty, nullptr);
    EXPECT_FALSE(SameState(a, b));
    EXPECT_FALSE(SameState(a, c));
    // No password: nothing permuted, nothing encrypted.
    EXPECT_EQ(empty.key[0], 0xD3A3B879u);
    EXPECT_EQ(empty.key[3], 0xA4E7F123u);
    EXPECT_EQ(empty.substitution[0], 215);
    EXPECT_EQ(empty.substitution[255], 84);
}

TEST(RarCipher, EncryptThenDecryptGivesBlockAndKeyBack)
{
    for (const char* pw : {"p", "password", "a much longer password than sixteen bytes"}) {
        RarCipherKey enc, dec;
        SetKeyFromPassword(&enc, pw);
        SetKeyFromPassword(&dec, pw);
        auto plain = Pattern(16 * 40, 3);
        auto data = plain;
        for (size_t i = 0; i < data.size(); i += 16)
            EncryptBlock16(&enc, &data[i]);
        EXPECT_NE(data, plain);
        for (size_t i = 0; i < data.size(); i += 16) {
            DecryptBlock16(&dec, &data[i]);
            // The decryptor's key reaches the encryptor's only after the last block, so the
            // equality is required only there.
            ASSERT_TRUE(SameState(enc, dec) || i + 16 < data.size());
        }
        EXPECT_EQ(data, plain) << pw;
        EXPECT_TRUE(SameState(enc, dec)) << pw;
    }
}

TEST(RarCipher, KeyChangesAfterEveryBlock)
{
    RarCipherKey k;
    SetKeyFromPassword(&k, "password");
    unsigned char a[16] = {}, b[16] = {};
    EncryptBlock16(&k, a);
    EncryptBlock16(&k, b);
    // The same plaintext block encrypts differently the second time.
    EXPECT_NE(memcmp(a, b, 16), 0);
}

TEST(RarCipher, DecryptingInPiecesEqualsOnePiece)
{
    RarCipherKey enc;
    SetKeyFromPassword(&enc, "password");
    // 24656 bytes: three 8192-byte pieces of 512 blocks each, then a last piece of 80 bytes, five
    // blocks.
    auto data = Pattern(8192 * 3 + 16 * 5, 11);
    for (size_t i = 0; i < data.size(); i += 16)
        EncryptBlock16(&enc, &data[i]);

    auto whole = data;
    RarCipherKey one;
    SetKeyFromPassword(&one, "password");
    for (size_t i = 0; i < whole.size(); i += 16)
        DecryptBlock16(&one, &whole[i]);

    auto pieces = data;
    RarCipherKey many;
    SetKeyFromPassword(&many, "password");
    for (size_t start = 0; start < pieces.size(); start += 8192) {
        size_t end = std::min(start + 8192, pieces.size());
        for (size_t i = start; i < end; i += 16)
            DecryptBlock16(&many, &pieces[i]);
    }
    EXPECT_EQ(whole, pieces);
    EXPECT_TRUE(SameState(one, many));
}

TEST(RarCipher, OneCharacterPasswordUsesCharacterAndTerminator)
{
    // "a" and "a\0" must be the same key; the terminator is part of the pair.
    RarCipherKey one, two;
    SetKeyFromPassword(&one, "a");
    // The 'z' after the terminator must not be read.
    char buf[3] = {'a', 0, 'z'};
    SetKeyFromPassword(&two, buf);
    EXPECT_TRUE(SameState(one, two));
    RarCipherKey none;
    SetKeyFromPassword(&none, "");
    EXPECT_FALSE(SameState(one, none));
}

TEST(RarCipher, ManyBlocksAtOnceEqualOneAtATime)
{
    // Counts around the four blocks decrypted side by side, and passwords
    // short and long.
    for (const char* pw : {"p", "password", "a much longer password than sixteen bytes"}) {
        // With 0 blocks the data is empty and DecryptBlocks must leave the key as set.
        for (size_t blocks : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 63u, 512u}) {
            RarCipherKey enc;
            SetKeyFromPassword(&enc, pw);
            auto data = Pattern(16 * blocks, static_cast<unsigned>(blocks) + 5);
            for (size_t i = 0; i < data.size(); i += 16)
                EncryptBlock16(&enc, &data[i]);

            auto single = data;
            RarCipherKey one;
            SetKeyFromPassword(&one, pw);
            for (size_t i = 0; i < single.size(); i += 16)
                DecryptBlock16(&one, &single[i]);

            auto batch = data;
            RarCipherKey many;
            SetKeyFromPassword(&many, pw);
            DecryptBlocks(&many, batch.data(), blocks);
            EXPECT_EQ(single, batch) << pw << " " << blocks;
            EXPECT_TRUE(SameState(one, many)) << pw << " " << blocks;
            // Decryption advances the key exactly as encryption did, so after the same blocks both
            // sides hold the same state.
            EXPECT_TRUE(SameState(enc, many)) << pw << " " << blocks;
        }
    }
}
