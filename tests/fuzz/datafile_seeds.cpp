// Starting inputs of the data-file fuzzer: small data files made of objects of the built ones
// (a font, a palette, pictures, sprites, a sample, a level, a tiny tune), in the plain form,
// with objects compressed, nested, and in the packed form.
//   kipo_fuzz_datafile_seeds <game folder> <out folder>
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/sys.h"

namespace {

using bytes = std::vector<unsigned char>;

// Gives an empty vector when the file cannot be opened. objects_of turns that into an empty list,
// which the size check in main then reports.
bytes read_all(const std::string& path) {
    bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return out;
}

void write_all(const std::string& path, const bytes& b) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
}

// Reads four bytes, high byte first, the order put32 writes. The caller makes sure that at + 3 is
// inside b.
uint32_t be(const bytes& b, size_t at) { return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]; }
void put32(bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

struct object {
    uint32_t kind;
    bytes content;
};

// The objects of a built (plain, uncompressed) data file.
std::vector<object> objects_of(const bytes& f) {
    std::vector<object> out;
    if (f.size() < 12) return out;
    // The first object follows two 4-byte tags and the object count, which sits at offset 8.
    size_t at = 12;
    for (uint32_t n = be(f, 8); n > 0 && at + 12 <= f.size(); --n) {
        while (be(f, at) == AL_ID('p', 'r', 'o', 'p')) at += 12 + be(f, at + 8);
        // Properties in front of the object have been stepped over and are not kept. Its header is
        // 12 bytes: kind, stored size and unpacked size. The last is not read, since both sizes
        // agree for an uncompressed object.
        const uint32_t kind = be(f, at), size = be(f, at + 4);
        at += 12;
        out.push_back({kind, bytes(f.begin() + long(at), f.begin() + long(at + size))});
        at += size;
    }
    return out;
}

// Packs by writing through the library's own packed file in the current folder and reading the
// result back. The first four bytes are that file's tag; they are dropped because chunk and packed
// put their own headers in front of the stream.
bytes lzss_of(const bytes& plain) {
    PACKFILE* f = pack_fopen("seed.tmp", F_WRITE_PACKED);
    if (!f) return {};
    pack_fwrite(plain.data(), long(plain.size()), f);
    pack_fclose(f);
    bytes all = read_all("seed.tmp");
    std::remove("seed.tmp");
    return bytes(all.begin() + 4, all.end());
}

bytes chunk(const object& o, bool compressed) {
    bytes b;
    put32(b, o.kind);
    if (!compressed) {
        put32(b, uint32_t(o.content.size()));
        put32(b, uint32_t(o.content.size()));
        b.insert(b.end(), o.content.begin(), o.content.end());
    } else {
        const bytes p = lzss_of(o.content);
        put32(b, uint32_t(p.size()));
        // A negative unpacked size marks the object as compressed: 1000 bytes of content are
        // written as 0xFFFFFC18.
        put32(b, uint32_t(-int32_t(o.content.size())));
        b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

// The count and the objects without any file tag, so that the same bytes can also serve as the
// content of a nested FILE object.
bytes body(const std::vector<object>& objs, bool compressed) {
    bytes b;
    put32(b, uint32_t(objs.size()));
    for (const object& o : objs) {
        const bytes c = chunk(o, compressed);
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

bytes plain(const std::vector<object>& objs, bool compressed) {
    bytes b = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
    const bytes c = body(objs, compressed);
    b.insert(b.end(), c.begin(), c.end());
    return b;
}

// Everything after the first tag is one LZSS stream, so the second tag and the count are packed
// too, while the objects inside stay uncompressed.
bytes packed(const std::vector<object>& objs) {
    bytes inner = {'A', 'L', 'L', '.'};
    const bytes c = body(objs, false);
    inner.insert(inner.end(), c.begin(), c.end());
    bytes b = {'s', 'l', 'h', '!'};
    const bytes p = lzss_of(inner);
    b.insert(b.end(), p.begin(), p.end());
    return b;
}

// An XM module with one empty pattern and no instruments.
bytes tiny_xm() {
    bytes b;
    auto text = [&](const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) b.push_back(i < std::strlen(s) ? static_cast<unsigned char>(s[i]) : 0);
    };
    // XM numbers are little-endian, unlike those of the data file around them.
    auto le16 = [&](int v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto le32 = [&](uint32_t v) { le16(int(v & 0xffff)), le16(int(v >> 16)); };
    text("Extended Module: ", 17);
    text("seed", 20);
    b.push_back(0x1a);
    text("kipo", 20);
    le16(0x0104);
    // The header size counts from its own field: 4 bytes here, 16 for the eight values below and
    // 256 for the order table.
    le32(276);
    // Song length 1, restart 0, 2 channels, 1 pattern, 0 instruments, linear frequency table,
    // speed 6, tempo 125.
    le16(1), le16(0), le16(2), le16(1), le16(0), le16(1), le16(6), le16(125);
    for (int i = 0; i < 256; ++i) b.push_back(0);
    le32(9), b.push_back(0), le16(1), le16(0);  // pattern: header, packing, 1 row, no data
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kipo_fuzz_datafile_seeds <game folder> <out folder>\n");
        return 2;
    }
    sys_init_headless();
    const std::string game = argv[1], out = argv[2];
    const auto def = objects_of(read_all(game + "/data/def.dat"));
    const auto tiles = objects_of(read_all(game + "/data/tiles.dat"));
    const auto player = objects_of(read_all(game + "/data/player.dat"));
    const auto sfx = objects_of(read_all(game + "/data/sfx.dat"));
    const auto levels = objects_of(read_all(game + "/data/levels.dat"));
    // Each minimum is one more than the highest index used below: levels[11] needs 12 objects.
    if (def.size() < 9 || tiles.size() < 4 || player.size() < 2 || sfx.size() < 9 || levels.size() < 12) {
        std::fprintf(stderr, "kipo_fuzz_datafile_seeds: the built data files are missing\n");
        return 1;
    }
    const std::vector<object> small_def = {def[4], def[6], def[8]};
    const std::vector<object> sprites = {tiles[1], tiles[2], tiles[3]};
    const std::vector<object> pictures = {player[0], player[1]};
    object sound = sfx[8];
    sound.content.resize(8 + 400);  // a few hundred samples of effect 8
    const uint32_t frames = 200;
    // The frame count in bytes 4 to 7 has to match the shortened content: the 400 bytes after the
    // 8-byte header make 200 frames of two bytes.
    sound.content[4] = uint8_t(frames >> 24), sound.content[5] = uint8_t(frames >> 16);
    sound.content[6] = uint8_t(frames >> 8), sound.content[7] = uint8_t(frames);
    const std::vector<object> mixed = {sound, levels[11], {AL_ID('X', 'M', ' ', ' '), tiny_xm()}};
    const std::vector<object> nested = {{AL_ID('F', 'I', 'L', 'E'), body({def[8], tiles[1]}, false)}, def[6]};

    write_all(out + "/def_plain", plain(small_def, false));
    write_all(out + "/def_compressed", plain(small_def, true));
    write_all(out + "/def_packed", packed(small_def));
    write_all(out + "/sprites", plain(sprites, false));
    write_all(out + "/pictures_compressed", plain(pictures, true));
    write_all(out + "/mixed", plain(mixed, false));
    write_all(out + "/mixed_packed", packed(mixed));
    write_all(out + "/nested", plain(nested, false));
    // Only the outer objects are compressed here; those inside the FILE object were already laid
    // out uncompressed.
    write_all(out + "/nested_compressed", plain(nested, true));
    write_all(out + "/player", read_all(game + "/data/player.dat"));
    return 0;
}
