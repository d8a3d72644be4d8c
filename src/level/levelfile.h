// The level file: a packed file of little-endian int32 fields and a name line.
// Shared by the game's loader and the level tool, so both read and write one format.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LEVEL_ENEMY {
    int32_t x, y, x_offset, y_offset, width, height, sprite, step_delay, direction;  // file order
};

// A whole level as it stands in the file (before the game applies x_offset).
struct LEVEL_FILE {
    int32_t width = 0, height = 0;          // cells, 1..300
    int32_t hero_x = 0, camera_x = 0, hero_y = 0, camera_y = 0;
    int32_t facing = 0;
    int32_t unused1 = 0, unused2 = 0;       // fields 8 and 9, read and discarded
    std::vector<LEVEL_ENEMY> enemies;       // at most 500
    std::vector<int32_t> back, front;       // [column * height + row], file order
    int32_t background = 0, music = 0, time = 0, gems_needed = 0;
    std::string name;                       // at most 31 characters kept
    // What the game ignores but a file may hold; kept so that a file reads back byte for byte.
    std::string name_rest;                  // characters of the name line beyond the 31 kept
    std::string line_end = "\n";            // "\n", "\r\n", "\r" or "" (name ended by the end of file)
    std::vector<unsigned char> trailing;    // bytes after the name line

    int32_t& back_at(int col, int row) { return back[size_t(col) * size_t(height) + size_t(row)]; }
    int32_t& front_at(int col, int row) { return front[size_t(col) * size_t(height) + size_t(row)]; }
    int32_t back_at(int col, int row) const { return back[size_t(col) * size_t(height) + size_t(row)]; }
    int32_t front_at(int col, int row) const { return front[size_t(col) * size_t(height) + size_t(row)]; }
};

constexpr int level_max_side = 300;     // the layers hold 300 x 300 cells
constexpr int level_max_enemies = 500;  // the enemy table
constexpr int level_name_max = 31;      // the_string holds 31 characters and the terminator
// The most seconds a level may give. The level-end count turns each second left into a point
// at one step of about 6 ms (plus a frame): 3600 seconds (an hour, far above any real level)
// end within about 25 s, and a slow machine drawing at 16 ms a step still ends within a minute.
// Play adds 2 s and the clock item 60 s, neither beyond this, so the clock never wraps either.
constexpr int32_t level_max_time = 3600;
constexpr size_t level_max_unpacked = size_t(64) << 20;  // refuse anything larger when reading

// Byte offsets of the fields in the unpacked file.
namespace levelpos {
constexpr size_t width = 0, height = 4, enemy_count = 36, first_enemy = 40;
constexpr size_t enemy_bytes = 36;
}

// Parse unpacked bytes. Returns true for a whole valid level; otherwise false with a
// message naming the problem and its byte offset.
bool parse_level(const unsigned char* data, size_t size, LEVEL_FILE& out, std::string& error);
// The unpacked bytes of a level.
std::vector<unsigned char> level_bytes(const LEVEL_FILE& lev);

// Read and write level files on disk in the library's packed form ("rp" / "wp").
bool read_level_file(const char* path, LEVEL_FILE& out, std::string& error);
bool write_level_file(const char* path, const LEVEL_FILE& lev);
// Unpack a packed level held in memory (a levels datafile object) to plain bytes.
bool unpack_level_memory(const void* packed, long size, std::vector<unsigned char>& out);

// The plain content of a packed file on disk, and a packed file from plain bytes.
bool read_packed_file(const char* path, std::vector<unsigned char>& out, std::string& error);
bool write_packed_file(const char* path, const std::vector<unsigned char>& bytes);
