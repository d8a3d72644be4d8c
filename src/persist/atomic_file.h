// Writing a packed file so that a failed write never loses the old one: the new content goes
// to a new temporary file of its own beside it ("<path>.tmp.<unique>", created exclusively and
// never through a link), which is renamed over the old file only when complete.
#pragma once
#include <cstddef>
#include <cstdint>

// Write `size` bytes as a packed file at `path`. Returns true when the file was replaced.
bool write_packed_atomic(const char* path, const void* data, size_t size);
// Read up to `size` bytes of a packed file; returns the count read, or -1 if it cannot be opened
// or is not a regular file.
long read_packed(const char* path, void* data, size_t size);

// The game's own files, whose temporaries a run stopped in the middle of a write leaves.
// Called at start-up: removes "<file>.tmp" and "<file>.tmp.*" of each.
int remove_stale_game_temps();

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
