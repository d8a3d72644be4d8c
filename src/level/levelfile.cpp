// The level file format: parsing and writing the unpacked bytes, and the packed form on
// disk and in memory. Nothing here touches the game state.
#include "level/levelfile.h"

#include <allegro.h>
#include <allegro/lzss.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/bytes.h"

namespace {

// Little-endian int32 cursor over the unpacked bytes.
struct cursor {
    const unsigned char* data;
    size_t size;
    size_t pos = 0;

    // A failed read leaves both v and pos as they were, so the caller can still report where the
    // field began.
    bool get(int32_t& v) {
        // The first test guards the second: size - pos is unsigned and would wrap to a huge number
        // if pos were past the end.
        if (pos > size || size - pos < 4) return false;
        v = get_le32(data + pos);
        pos += 4;
        return true;
    }
};

std::string at_byte(size_t pos) { return " at byte " + std::to_string(pos); }

// Names both ends of the problem: a file of 6 bytes gives "file ends at byte 6, inside the height
// at byte 4".
std::string ends_early(size_t size, size_t pos, const std::string& what) {
    return "file ends at byte " + std::to_string(size) + ", inside " + what + at_byte(pos);
}

// A read-only PACKFILE over a block of memory, so the library's unpacker reads it.
struct memory_source {
    const unsigned char* data;
    long size;
    long pos;
};

int mem_fclose(void*) { return 0; }
int mem_getc(void* u) {
    auto* m = static_cast<memory_source*>(u);
    // The bytes are unsigned, so 0xFF comes back as 255 and can't be mistaken for EOF.
    return m->pos < m->size ? m->data[m->pos++] : EOF;
}
int mem_ungetc(int c, void* u) {
    auto* m = static_cast<memory_source*>(u);
    // Only the position steps back; c is not stored, as the block is read-only. This works because
    // the byte pushed back is the one just read.
    if (m->pos <= 0) return EOF;
    --m->pos;
    return c;
}
long mem_fread(void* p, long n, void* u) {
    auto* m = static_cast<memory_source*>(u);
    long k = m->size - m->pos;
    if (k > n) k = n;
    if (k <= 0) return 0;
    std::memcpy(p, m->data + m->pos, size_t(k));
    m->pos += k;
    return k;
}
int mem_putc(int, void*) { return EOF; }
long mem_fwrite(const void*, long, void*) { return 0; }
int mem_fseek(void* u, int offset) {
    auto* m = static_cast<memory_source*>(u);
    // Forward only. The offset is compared with what is left, not added to pos first, so a large
    // offset can't overflow the sum.
    if (offset < 0 || offset > m->size - m->pos) return -1;
    m->pos += offset;
    return 0;
}
int mem_feof(void* u) {
    auto* m = static_cast<memory_source*>(u);
    // True as soon as the last byte has been taken, without waiting for a read to fail.
    return m->pos >= m->size;
}
int mem_ferror(void*) { return 0; }

// The order is that of the library's struct, since the entries are matched by position. The two
// write entries answer with failure.
const PACKFILE_VTABLE memory_vtable = {mem_fclose, mem_getc,   mem_ungetc, mem_fread, mem_putc,
                                       mem_fwrite, mem_fseek, mem_feof,   mem_ferror};

// Magic numbers of the library's packed files: "slh!" compressed, "slh." stored.
constexpr unsigned char pack_magic[4] = {'s', 'l', 'h', '!'};
constexpr unsigned char nopack_magic[4] = {'s', 'l', 'h', '.'};

}  // namespace

// Fills a local record and moves it to out only at the very end, so a refused file leaves out
// untouched. The checks follow the order of the bytes, and the first problem found is the one
// reported.
bool parse_level(const unsigned char* data, size_t size, LEVEL_FILE& out, std::string& error) {
    LEVEL_FILE lev;
    cursor in{data, size};
    auto field = [&](int32_t& v, const char* what) {
        size_t at = in.pos;
        if (in.get(v)) return true;
        error = ends_early(size, at, what);
        return false;
    };

    if (!field(lev.width, "the width")) return false;
    // Tested before anything is computed from it: with both sides at most 300 there are at most
    // 90000 cells, so the size arithmetic below can't overflow.
    if (lev.width < 1 || lev.width > level_max_side) {
        error = "width " + std::to_string(lev.width) + " outside 1..300" + at_byte(levelpos::width);
        return false;
    }
    if (!field(lev.height, "the height")) return false;
    if (lev.height < 1 || lev.height > level_max_side) {
        error = "height " + std::to_string(lev.height) + " outside 1..300" + at_byte(levelpos::height);
        return false;
    }
    if (!field(lev.hero_x, "the hero x") || !field(lev.camera_x, "the camera x") ||
        !field(lev.hero_y, "the hero y") || !field(lev.camera_y, "the camera y") ||
        !field(lev.facing, "the facing") || !field(lev.unused1, "field 8") ||
        !field(lev.unused2, "field 9"))
        return false;
    // Play adds these to each other and to sprite sizes, and the scene draws the camera as
    // 16 bits: a value beyond that range would overflow there (or crash the sprite clipper).
    const struct {
        // The offsets are written out by hand and must follow the read order above, where hero and
        // camera alternate: x, x, y, y.
        int32_t v;
        const char* what;
        size_t at;
    } positions[] = {{lev.hero_x, "hero x", 8}, {lev.camera_x, "camera x", 12},
                     {lev.hero_y, "hero y", 16}, {lev.camera_y, "camera y", 20}};
    for (const auto& p : positions)
        if (p.v < INT16_MIN || p.v > INT16_MAX) {
            error = std::string(p.what) + " " + std::to_string(p.v) + " outside -32768..32767" + at_byte(p.at);
            return false;
        }
    int32_t count = 0;
    if (!field(count, "the enemy count")) return false;
    // A negative count must stop here, because the conversion to size_t below would make it
    // enormous.
    if (count < 0 || count > level_max_enemies) {
        error = "enemy count " + std::to_string(count) + " outside 0..500" + at_byte(levelpos::enemy_count);
        return false;
    }
    // Every size is known now: test the length once, so a short file costs no allocation.
    size_t cells = size_t(lev.width) * size_t(lev.height);
    // Two layers of 4 bytes a cell, then four closing fields. A 10 x 5 level with 2 enemies needs
    // 40 + 72 + 400 + 16 = 528 bytes. The name line is not counted, as it may be empty.
    size_t need = levelpos::first_enemy + levelpos::enemy_bytes * size_t(count) + 8 * cells + 16;
    if (size < need) {
        size_t layers = levelpos::first_enemy + levelpos::enemy_bytes * size_t(count);
        size_t tail = layers + 8 * cells;
        std::string what;
        size_t at;
        if (size < layers) {
            // Rounds down to the start of the record that is cut: at 100 bytes, 60 / 36 gives
            // record 1, at byte 76. The ten fields already read prove that size is at least 40, so
            // the subtraction can't wrap.
            at = levelpos::first_enemy + (size - levelpos::first_enemy) / levelpos::enemy_bytes * levelpos::enemy_bytes;
            what = "enemy record " + std::to_string((at - levelpos::first_enemy) / levelpos::enemy_bytes);
        } else if (size < layers + 4 * cells) {
            at = layers;
            what = "the back layer";
        } else if (size < tail) {
            at = layers + 4 * cells;
            what = "the front layer";
        } else {
            static const char* const names[] = {"the background", "the music", "the time", "the gems needed"};
            // size is below tail + 16 here, so i stays within 0..3. Nine bytes past tail give i =
            // 2, the time, at tail + 8.
            size_t i = (size - tail) / 4;
            at = tail + 4 * i;
            what = names[i];
        }
        error = ends_early(size, at, what);
        return false;
    }
    lev.enemies.resize(size_t(count));
    for (auto& e : lev.enemies) {
        // The results can be ignored from here on: the length test above has shown that every one
        // of these reads fits.
        in.get(e.x), in.get(e.y), in.get(e.x_offset), in.get(e.y_offset), in.get(e.width);
        in.get(e.height), in.get(e.sprite), in.get(e.step_delay), in.get(e.direction);
    }
    lev.back.resize(cells);
    lev.front.resize(cells);
    for (auto& v : lev.back) in.get(v);
    for (auto& v : lev.front) in.get(v);
    in.get(lev.background), in.get(lev.music), in.get(lev.time), in.get(lev.gems_needed);
    if (lev.time > level_max_time) {
        // The cursor has already passed the time and the gems needed, so the time began 8 bytes
        // back.
        error = "time " + std::to_string(lev.time) + " above " + std::to_string(level_max_time) +
                at_byte(in.pos - 8);
        return false;
    }

    // The name line: up to a line break ("\n", "\r\n" or a lone "\r") or the end of the file.
    size_t p = in.pos, line = p;
    while (p < size && data[p] != '\n' && data[p] != '\r') ++p;
    std::string text(reinterpret_cast<const char*>(data + line), p - line);
    // The line is split, not cut: 40 characters become 31 in name and 9 in name_rest, which
    // level_bytes writes back to back.
    lev.name = text.substr(0, level_name_max);
    lev.name_rest = text.size() > size_t(level_name_max) ? text.substr(level_name_max) : std::string();
    lev.line_end.clear();
    if (p < size && data[p] == '\r') {
        lev.line_end = "\r";
        ++p;
        // Only "\r" followed by "\n" counts as a pair; after a "\n", a "\r" already belongs to
        // trailing.
        if (p < size && data[p] == '\n') lev.line_end += '\n', ++p;
    } else if (p < size && data[p] == '\n') {
        lev.line_end = "\n";
        ++p;
    }
    lev.trailing.assign(data + p, data + size);
    out = std::move(lev);
    return true;
}

// The inverse of parse_level, field for field, so any change of layout must be made in both. The
// enemy count is taken from the vector, but width and height are written as they stand and must
// match the sizes of the layers.
std::vector<unsigned char> level_bytes(const LEVEL_FILE& lev) {
    std::vector<unsigned char> out;
    out.reserve(levelpos::first_enemy + levelpos::enemy_bytes * lev.enemies.size() +
                4 * (lev.back.size() + lev.front.size()) + 64);
    for (int32_t v : {lev.width, lev.height, lev.hero_x, lev.camera_x, lev.hero_y, lev.camera_y,
                      lev.facing, lev.unused1, lev.unused2, int32_t(lev.enemies.size())})
        append_le32(out, v);
    for (const auto& e : lev.enemies)
        for (int32_t v : {e.x, e.y, e.x_offset, e.y_offset, e.width, e.height, e.sprite, e.step_delay,
                          e.direction})
            append_le32(out, v);
    for (int32_t v : lev.back) append_le32(out, v);
    for (int32_t v : lev.front) append_le32(out, v);
    for (int32_t v : {lev.background, lev.music, lev.time, lev.gems_needed}) append_le32(out, v);
    out.insert(out.end(), lev.name.begin(), lev.name.end());
    out.insert(out.end(), lev.name_rest.begin(), lev.name_rest.end());
    out.insert(out.end(), lev.line_end.begin(), lev.line_end.end());
    out.insert(out.end(), lev.trailing.begin(), lev.trailing.end());
    return out;
}

bool read_packed_file(const char* path, std::vector<unsigned char>& out, std::string& error) {
    // The game's own files carry no password; a leftover one would scramble the read.
    packfile_password(nullptr);
    PACKFILE* f = pack_fopen(path, "rp");
    if (!f) {
        error = std::string("cannot open ") + path + " as a packed file";
        return false;
    }
    out.clear();
    unsigned char buf[16384];
    long n;
    while ((n = pack_fread(buf, sizeof buf, f)) > 0) {
        // Tested on the unpacked size while reading, since a small packed file can expand to a
        // very large one. Exactly 64 MiB still passes.
        if (out.size() + size_t(n) > level_max_unpacked) {
            pack_fclose(f);
            error = std::string(path) + " holds more than 64 MiB";
            return false;
        }
        out.insert(out.end(), buf, buf + n);
    }
    pack_fclose(f);
    return true;
}

bool write_packed_file(const char* path, const std::vector<unsigned char>& bytes) {
    packfile_password(nullptr);
    PACKFILE* f = pack_fopen(path, "wp");
    if (!f) return false;
    long n = long(bytes.size());
    // An empty vector may have a null data pointer, so nothing is written for it.
    bool ok = n == 0 || pack_fwrite(bytes.data(), n, f) == n;
    // The error flag has to be read before the close, which frees f.
    ok = !pack_ferror(f) && ok;
    // The close comes first in the test so that it runs even after a failed write. It also flushes
    // the buffered rest, so its result counts towards success.
    return pack_fclose(f) == 0 && ok;
}

bool read_level_file(const char* path, LEVEL_FILE& out, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!read_packed_file(path, bytes, error)) return false;
    return parse_level(bytes.data(), bytes.size(), out, error);
}

bool write_level_file(const char* path, const LEVEL_FILE& lev) {
    return write_packed_file(path, level_bytes(lev));
}

bool unpack_level_memory(const void* packed, long size, std::vector<unsigned char>& out) {
    const auto* p = static_cast<const unsigned char*>(packed);
    out.clear();
    if (!p || size < 4) return false;
    if (std::memcmp(p, nopack_magic, 4) == 0) {
        // A stored object is plain bytes after its four-byte magic, so no unpacker is needed.
        out.assign(p + 4, p + size);
        return true;
    }
    if (std::memcmp(p, pack_magic, 4) != 0) return false;
    // The unpacker expects the compressed stream alone, so the source begins after the magic. f
    // keeps a pointer to this local, so it must be closed before the function returns.
    memory_source src{p + 4, size - 4, 0};
    PACKFILE* f = pack_fopen_vtable(&memory_vtable, &src);
    if (!f) return false;
    LZSS_UNPACK_DATA* lz = create_lzss_unpack_data();
    if (!lz) {
        pack_fclose(f);
        return false;
    }
    unsigned char buf[16384];
    int n;
    bool ok = true;
    // lz carries the unpacker's state from one call to the next, which lets the stream be taken in
    // pieces.
    while ((n = lzss_read(f, lz, sizeof buf, buf)) > 0) {
        if (out.size() + size_t(n) > level_max_unpacked) {
            // Leaves the loop instead of returning, so that lz and f are still released below.
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    free_lzss_unpack_data(lz);
    pack_fclose(f);
    return ok;
}
