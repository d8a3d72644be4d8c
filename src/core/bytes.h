// The byte order of the game's files.
#pragma once
#include <cstdint>
#include <vector>

// Little-endian fields of the game's files, byte by byte, so that the layout does not
// depend on the compiler's struct padding or the machine's byte order.
inline void put_le32(unsigned char* p, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p[2] = static_cast<unsigned char>(u >> 16);
    p[3] = static_cast<unsigned char>(u >> 24);
}
inline int32_t get_le32(const unsigned char* p) {
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(u);
}
inline void put_le16(unsigned char* p, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
}
inline int16_t get_le16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}
inline void append_le32(std::vector<unsigned char>& out, int32_t v) {
    unsigned char b[4];
    put_le32(b, v);
    out.insert(out.end(), b, b + 4);
}
