// A data file's structure, walked as the library will read it, before the library sees it.
//
// The plain form: "slh." "ALL." count, then `count` objects; an object is any number of
// properties ("prop", id, size, bytes) followed by its kind, two sizes and its bytes. The first
// size is what the object takes in the file; the second is its unpacked size, negative when
// the object is compressed on its own. A nested file ("FILE") holds a count and objects. The
// packed form "slh!" is the plain form after "ALL." compressed as a whole. Every number is a
// big-endian 32-bit integer.
#include "core/datacheck.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files.h"

namespace {

constexpr uint32_t kind(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

constexpr uint32_t k_all = kind('A', 'L', 'L', '.');
constexpr uint32_t k_prop = kind('p', 'r', 'o', 'p');
constexpr uint32_t k_file = kind('F', 'I', 'L', 'E');
constexpr uint32_t k_bitmap = kind('B', 'M', 'P', ' ');
constexpr uint32_t k_rle = kind('R', 'L', 'E', ' ');
constexpr uint32_t k_font = kind('F', 'O', 'N', 'T');
constexpr uint32_t k_sample = kind('S', 'A', 'M', 'P');
constexpr uint32_t k_palette = kind('P', 'A', 'L', ' ');
// Kinds the library decodes with readers the game never needs: refused rather than checked.
constexpr uint32_t refused_kinds[] = {kind('M', 'I', 'D', 'I'), kind('P', 'A', 'T', ' '), kind('F', 'L', 'I', 'C'),
                                      kind('C', 'M', 'P', ' '), kind('X', 'C', 'M', 'P'), 0xFFFFFFFFu};

constexpr unsigned char pack_magic[4] = {'s', 'l', 'h', '!'};
constexpr unsigned char plain_magic[4] = {'s', 'l', 'h', '.'};

constexpr int max_picture_side = 4096;
constexpr int max_glyph_side = 1024;
constexpr int32_t max_char = 0x10FFFF;
constexpr size_t palette_bytes = 256 * 4;  // r, g, b, filler per entry
constexpr int max_colour = 63;

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
int32_t be32s(const unsigned char* p) { return static_cast<int32_t>(be32(p)); }
int16_t be16s(const unsigned char* p) { return static_cast<int16_t>(uint16_t(p[0] << 8 | p[1])); }
uint16_t be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

// The library's LZSS: a 4096-byte ring, matches of 3 to 18 bytes. The ring starts zeroed
// except for its last 18 bytes, which the library leaves unset: a match that reads one of them
// before it is written would make the library's result differ from ours, so it is refused.
constexpr int ring_size = 4096, ring_start = 4096 - 18;

enum class unpack_result { ok, unset, too_large };

// Unpacks `in` until `want` bytes are out (or the input ends), adding them to `out` within
// `budget` bytes. `used` tells how many input bytes were read, as the library reads them.
unpack_result lzss_unpack(const unsigned char* in, size_t in_size, size_t want, size_t& budget,
                          std::vector<unsigned char>& out, size_t& used) {
    unsigned char ring[ring_size] = {};
    size_t written = 0;  // bytes put into the ring so far
    int r = ring_start;
    unsigned flags = 0;
    size_t pos = 0, made = 0;
    auto put = [&](unsigned char c) -> bool {
        if (budget == 0) return false;
        --budget;
        ring[r] = c;
        r = (r + 1) & (ring_size - 1);
        ++written;
        out.push_back(c);
        ++made;
        return true;
    };
    while (made < want) {
        if (((flags >>= 1) & 256) == 0) {
            if (pos >= in_size) break;
            flags = in[pos++] | 0xFF00u;
        }
        if (flags & 1) {
            if (pos >= in_size) break;
            if (!put(in[pos++])) return unpack_result::too_large;
        } else {
            if (pos + 1 >= in_size) {
                pos = in_size;  // the library reads the byte that is there, then meets the end
                break;
            }
            const int lo = in[pos], hi = in[pos + 1];
            pos += 2;
            const int at = lo | (hi & 0xF0) << 4;
            const int len = (hi & 0x0F) + 3;
            for (int k = 0; k < len && made < want; ++k) {
                const int from = (at + k) & (ring_size - 1);
                if (from >= ring_start && written <= size_t(from - ring_start)) return unpack_result::unset;
                if (!put(ring[from])) return unpack_result::too_large;
            }
        }
    }
    used = pos;
    return unpack_result::ok;
}

struct checker {
    std::string why;
    size_t budget = datafile_max_bytes;  // unpacked bytes left for compressed parts

    bool fail(const std::string& what, size_t at) {
        why = what + " at byte " + std::to_string(at);
        return false;
    }

    bool bitmap(const unsigned char* p, size_t size, size_t at) {
        if (size < 6) return fail("bitmap header cut", at);
        const int bits = be16s(p), w = be16s(p + 2), h = be16s(p + 4);
        if (bits != 8) return fail("bitmap of " + std::to_string(bits) + " bits, not 8", at);
        if (w < 1 || h < 1 || w > max_picture_side || h > max_picture_side)
            return fail("bitmap size " + std::to_string(w) + " x " + std::to_string(h), at);
        if (size != 6 + size_t(w) * size_t(h)) return fail("bitmap pixels do not fill its size", at);
        return true;
    }

    bool rle(const unsigned char* p, size_t size, size_t at) {
        if (size < 10) return fail("sprite header cut", at);
        const int bits = be16s(p), w = be16s(p + 2), h = be16s(p + 4);
        const int32_t n = be32s(p + 6);
        if (bits != 8) return fail("sprite of " + std::to_string(bits) + " bits, not 8", at);
        if (w < 1 || h < 1 || w > max_picture_side || h > max_picture_side)
            return fail("sprite size " + std::to_string(w) + " x " + std::to_string(h), at);
        if (n < 0 || size_t(n) != size - 10) return fail("sprite data size does not match its object", at);
        // Drawing walks the runs line by line up to each end-of-line mark: every line must
        // end inside the data and cover no more than the width.
        const unsigned char* d = p + 10;
        size_t i = 0;
        for (int y = 0; y < h; ++y) {
            long covered = 0;
            for (;;) {
                if (i >= size_t(n)) return fail("sprite line " + std::to_string(y) + " has no end", at + 10 + i);
                const int c = static_cast<signed char>(d[i++]);
                if (c == 0) break;
                if (c > 0) {
                    if (size_t(n) - i < size_t(c)) return fail("sprite run past its data", at + 10 + i);
                    i += size_t(c);
                    covered += c;
                } else {
                    covered -= c;
                }
                if (covered > w) return fail("sprite line " + std::to_string(y) + " wider than the sprite", at + 10 + i);
            }
        }
        if (i != size_t(n)) return fail("bytes after the sprite's last line", at + 10 + i);
        return true;
    }

    bool font(const unsigned char* p, size_t size, size_t at) {
        if (size < 4) return fail("font header cut", at);
        if (be16s(p) != 0) return fail("font of an old format", at);
        const int ranges = be16s(p + 2);
        if (ranges < 1) return fail("font without character ranges", at);
        size_t i = 4;
        for (int r = 0; r < ranges; ++r) {
            if (size - i < 9) return fail("font range cut", at + i);
            if (p[i] != 1) return fail("font range not monochrome", at + i);
            const int32_t first = be32s(p + i + 1), last = be32s(p + i + 5);
            if (first < 0 || last < first || last > max_char) return fail("font range of bad characters", at + i);
            i += 9;
            for (int32_t c = first; c <= last; ++c) {
                if (size - i < 4) return fail("glyph cut", at + i);
                const int w = be16s(p + i), h = be16s(p + i + 2);
                if (w < 0 || h < 0 || w > max_glyph_side || h > max_glyph_side)
                    return fail("glyph size " + std::to_string(w) + " x " + std::to_string(h), at + i);
                i += 4;
                const size_t bytes = size_t((w + 7) / 8) * size_t(h);
                if (size - i < bytes) return fail("glyph cut", at + i);
                i += bytes;
            }
        }
        if (i != size) return fail("bytes after the font's last glyph", at + i);
        return true;
    }

    bool sample(const unsigned char* p, size_t size, size_t at) {
        if (size < 8) return fail("sample header cut", at);
        int bits = be16s(p);
        const int channels = bits < 0 ? 2 : 1;
        if (bits < 0) bits = -bits;
        const int freq = be16(p + 2);
        const int32_t length = be32s(p + 4);
        if (bits != 8 && bits != 16) return fail("sample of " + std::to_string(bits) + " bits", at);
        if (freq < 1) return fail("sample rate 0", at);
        if (length < 1) return fail("sample length " + std::to_string(length), at);
        const uint64_t bytes = uint64_t(length) * uint64_t(bits / 8) * uint64_t(channels);
        if (bytes != size - 8) return fail("sample data does not fill its size", at);
        return true;
    }

    bool palette(const unsigned char* p, size_t size, size_t at) {
        if (size != palette_bytes) return fail("palette of " + std::to_string(size) + " bytes", at);
        for (size_t c = 0; c < 256; ++c)
            for (size_t k = 0; k < 3; ++k)
                if (p[4 * c + k] > max_colour) return fail("palette entry above 63", at + 4 * c + k);
        return true;
    }

    bool contents(uint32_t type, const unsigned char* p, size_t size, size_t at, int depth) {
        for (uint32_t k : refused_kinds)
            if (type == k) return fail("object of a kind the game does not read", at);
        switch (type) {
        case k_file:
            if (depth + 1 > datafile_max_depth) return fail("nested files too deep", at);
            return objects(p, size, at, depth + 1);
        case k_bitmap: return bitmap(p, size, at);
        case k_rle: return rle(p, size, at);
        case k_font: return font(p, size, at);
        case k_sample: return sample(p, size, at);
        case k_palette: return palette(p, size, at);
        default: return true;  // kept as raw bytes
        }
    }

    // One object chunk at p[i]: the two sizes, then its bytes, unpacked when compressed.
    bool chunk(uint32_t type, const unsigned char* p, size_t size, size_t& i, size_t base, int depth) {
        if (size - i < 8) return fail("object header cut", base + i);
        const int32_t stored = be32s(p + i), unpacked = be32s(p + i + 4);
        i += 8;
        if (stored < 0) return fail("object of negative size", base + i - 8);
        if (size_t(stored) > size - i) return fail("object runs past the end of its file", base + i - 8);
        if (unpacked >= 0) {
            if (unpacked != stored) return fail("object sizes disagree", base + i - 8);
            const size_t at = i;
            i += size_t(stored);
            return contents(type, p + at, size_t(stored), base + at, depth);
        }
        if (unpacked == INT32_MIN) return fail("object of impossible size", base + i - 8);
        const size_t want = size_t(-int64_t(unpacked));
        if (want > budget) return fail("object unpacks too large", base + i - 8);
        // Nine flag bits and eight 18-byte matches come from 17 bytes: more cannot follow.
        if (want / 9 > size_t(stored)) return fail("compressed object ends early", base + i);
        std::vector<unsigned char> out;
        out.reserve(want);
        size_t used = 0;
        const unpack_result r = lzss_unpack(p + i, size - i, want, budget, out, used);
        if (r == unpack_result::unset) return fail("compressed object reads unset bytes", base + i);
        if (r == unpack_result::too_large) return fail("object unpacks too large", base + i);
        if (out.size() != want) return fail("compressed object ends early", base + i);
        if (used != size_t(stored)) return fail("compressed object does not use its size", base + i);
        const size_t at = i;
        i += size_t(stored);
        return contents(type, out.data(), out.size(), base + at, depth);
    }

    // A count and that many objects, filling the bytes exactly.
    bool objects(const unsigned char* p, size_t size, size_t base, int depth) {
        if (size < 4) return fail("object count cut", base);
        const int32_t count = be32s(p);
        // Every object takes at least its kind and two sizes: a count the bytes cannot hold is
        // refused before the library would allocate for it.
        if (count < 0 || size_t(count) > (size - 4) / 12) return fail("object count " + std::to_string(count), base);
        size_t i = 4;
        for (int32_t n = 0; n < count; ++n) {
            uint32_t type;
            for (;;) {
                if (size - i < 4) return fail("object " + std::to_string(n) + " cut", base + i);
                type = be32(p + i);
                i += 4;
                if (type != k_prop) break;
                if (size - i < 8) return fail("property cut", base + i);
                const int32_t len = be32s(p + i + 4);
                i += 8;
                if (len < 0 || size_t(len) > size - i) return fail("property runs past its file", base + i - 8);
                i += size_t(len);
            }
            if (!chunk(type, p, size, i, base, depth)) return false;
        }
        if (i != size) return fail("bytes after the last object", base + i);
        return true;
    }

    bool whole(const unsigned char* data, size_t size) {
        if (!data || size < 8) return fail("too short for a data file", 0);
        if (size > datafile_max_bytes) return fail("larger than a data file can be", 0);
        const unsigned char* body = data + 4;
        size_t body_size = size - 4;
        size_t base = 4;
        std::vector<unsigned char> unpacked;
        if (std::memcmp(data, pack_magic, 4) == 0) {
            size_t used = 0;
            const unpack_result r = lzss_unpack(body, body_size, SIZE_MAX, budget, unpacked, used);
            if (r == unpack_result::unset) return fail("packed file reads unset bytes", 4);
            if (r == unpack_result::too_large) return fail("packed file unpacks too large", 4);
            body = unpacked.data();
            body_size = unpacked.size();
            base = 0;  // offsets below count in the unpacked bytes
        } else if (std::memcmp(data, plain_magic, 4) != 0) {
            return fail("not a packed file", 0);
        }
        if (body_size < 4 || be32(body) != k_all) return fail("no data file mark", base);
        return objects(body + 4, body_size - 4, base + 4, 0);
    }
};

}  // namespace

bool datafile_bytes_ok(const unsigned char* data, size_t size, std::string* why) {
    checker c;
    const bool ok = c.whole(data, size);
    if (why) *why = ok ? std::string() : c.why;
    return ok;
}

bool datafile_file_ok(const char* path, std::string* why) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_regular_file(path, bytes, datafile_max_bytes, error)) {
        if (why) *why = error;
        return false;
    }
    return datafile_bytes_ok(bytes.data(), bytes.size(), why);
}

DATAFILE* load_checked_datafile(const char* path) {
    if (!datafile_file_ok(path)) return nullptr;
    return load_datafile(path);
}
