/*
 * Builds the editor's messages: one command byte followed by big-endian 32-bit fields from Big32.
 * operator+ joins pieces, so a test can send several messages in one write.
 */
#ifndef QUORVEX_TESTS_SUPPORT_SYNC_WIRE_H
#define QUORVEX_TESTS_SUPPORT_SYNC_WIRE_H

// The editor's side of the wire, written out byte by byte for the tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void Big32(Bytes* b, uint32_t v)
{
    // Most significant byte first: 0x01020304 becomes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        b->push_back(static_cast<uint8_t>(v >> shift));
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes EditorGreeting() { return Text("hello, demo!"); }
inline Bytes DemoGreeting() { return Text("hello, synctracker!"); }

inline Bytes SetKeyBits(uint32_t track, uint32_t row, uint32_t bits, uint8_t interpolation)
{
    // Command byte, track, row and value bits, then the interpolation byte: 14 bytes in all.
    Bytes b = {0};
    Big32(&b, track);
    Big32(&b, row);
    Big32(&b, bits);
    b.push_back(interpolation);
    return b;
}

inline Bytes SetKey(uint32_t track, uint32_t row, float value, uint8_t interpolation)
{
    uint32_t bits;
    // memcpy copies the float's bit pattern unchanged: 1.0f gives 0x3F800000, sent as 3F 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    return SetKeyBits(track, row, bits, interpolation);
}

inline Bytes DeleteKey(uint32_t track, uint32_t row)
{
    Bytes b = {1};
    Big32(&b, track);
    Big32(&b, row);
    return b;
}

inline Bytes SetRow(uint32_t row)
{
    Bytes b = {3};
    Big32(&b, row);
    return b;
}

inline Bytes Pause(uint8_t flag) { return {4, flag}; }
inline Bytes SaveTracks() { return {5}; }

inline Bytes GetTrack(const std::string& name)
{
    Bytes b = {2};
    // The length is the name's byte count with no terminator: "ab" gives 02 00 00 00 02 61 62.
    Big32(&b, static_cast<uint32_t>(name.size()));
    return b + Text(name);
}

#endif
