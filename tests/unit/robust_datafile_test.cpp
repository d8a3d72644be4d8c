// The data-file check before the library's reader: the built files pass, every cut and every
// damaged structure is refused, the packed and compressed forms agree with what the library
// reads, and files that are no regular files or of the wrong kinds never reach the game.
#include <allegro.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common_fixture.h"
#include "core/datacheck.h"
#include "game/startup.h"
#include "core/sys.h"

namespace {

using bytes = std::vector<unsigned char>;

// The swap test below links these same names into its own data folder, so a row there takes effect
// when its first name is in this list.
const char* const data_files[] = {"tiles.dat", "player.dat", "sfx.dat", "def.dat", "levels.dat"};

// A file that cannot be opened gives the same empty result as an empty file, so callers that need
// the contents have to test for that themselves.
bytes read_all(const std::string& path) {
    bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        unsigned char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
    }
    return out;
}

// The ASSERT macros need a function returning void and leave just this function, so after a failed
// write the calling test still runs on.
void write_all(const std::string& path, const bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!b.empty()) {
        ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    }
    std::fclose(f);
}

bool ok(const bytes& b, std::string* why = nullptr) { return datafile_bytes_ok(b.data(), b.size(), why); }

// Most significant byte first, the order in which the file stores its numbers: 0x01020304 becomes
// 1, 2, 3, 4. The shift count is signed so that the loop can end when it drops to -8.
void put32(bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}
// Negative values keep their two's complement form: -8, an 8-bit stereo sample, becomes 0xFF,
// 0xF8.
void put16(bytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
void append(bytes& b, const bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Each character goes through uint8_t first, because a plain char may be signed: without that, a
// byte such as 0xFF would spread its sign over the higher bits. The DAT_END case relies on this to
// get 0xFFFFFFFF.
uint32_t id(const char* s) { return uint32_t(uint8_t(s[0])) << 24 | uint8_t(s[1]) << 16 | uint8_t(s[2]) << 8 | uint8_t(s[3]); }

// The library's own LZSS of `plain`: a packed file written by the library, without its mark.
bytes lzss_of(const bytes& plain) {
    temp_folder dir;
    PACKFILE* f = pack_fopen("p", F_WRITE_PACKED);
    EXPECT_NE(f, nullptr);
    // EXPECT and a plain return stand in for ASSERT here, since ASSERT cannot be used in a
    // function that returns a value.
    if (!f) return {};
    if (!plain.empty()) pack_fwrite(plain.data(), long(plain.size()), f);
    // Closing writes out what the packer still holds in its buffer, so it has to come before the
    // file is read back.
    pack_fclose(f);
    bytes all = read_all("p");
    // The first 4 bytes are the packed mark. packed_file puts it back itself, and a compressed
    // object inside a file carries none.
    return bytes(all.begin() + 4, all.end());
}

// One object: an optional name property, the kind, both sizes and the bytes.
bytes object(const char* kind, const bytes& content, bool compressed = false, const char* name = "N") {
    // The layout decides the offsets that the damaged cases patch. Without a name the kind is at
    // 0, the sizes at 4 and 8, the content at 12. With the default name "N" the property takes 13
    // bytes first: "prop" at 0, "NAME" at 4, the length at 8 and the letter at 12, which moves the
    // kind to 13.
    bytes b;
    if (name) {
        put32(b, id("prop"));
        put32(b, id("NAME"));
        put32(b, uint32_t(std::strlen(name)));
        b.insert(b.end(), name, name + std::strlen(name));
    }
    put32(b, id(kind));
    if (compressed) {
        const bytes packed = lzss_of(content);
        put32(b, uint32_t(packed.size()));
        // A negative second size marks the content as compressed and gives its unpacked length:
        // 300 bytes are written as -300, which is 0xFFFFFED4. The first size is then the length of
        // the packed stream.
        put32(b, uint32_t(-int32_t(content.size())));
        append(b, packed);
    } else {
        // Uncompressed content has the same positive number in both fields; the case "object sizes
        // disagree" breaks this.
        put32(b, uint32_t(content.size()));
        put32(b, uint32_t(content.size()));
        append(b, content);
    }
    return b;
}

// The body of a (nested) file: a count and the objects.
bytes body(const std::vector<bytes>& objects) {
    bytes b;
    put32(b, uint32_t(objects.size()));
    for (const bytes& o : objects) append(b, o);
    return b;
}

bytes plain_file(const std::vector<bytes>& objects) {
    // The mark takes 8 bytes, so the object count is at offset 8 and the first object starts at
    // 12. The patched cases and boundaries() depend on these positions.
    bytes b = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
    append(b, body(objects));
    return b;
}

bytes packed_file(const std::vector<bytes>& objects) {
    // "ALL." belongs to the packed stream here, and just the 4-byte mark in front of it stays
    // unpacked.
    bytes inner = {'A', 'L', 'L', '.'};
    append(inner, body(objects));
    bytes b = {'s', 'l', 'h', '!'};
    append(b, lzss_of(inner));
    return b;
}

bytes bitmap(int w, int h, int bits = 8, int extra = 0) {
    bytes b;
    put16(b, bits);
    put16(b, w);
    put16(b, h);
    // The number of pixel bytes follows from w * h alone, whatever bits says: bitmap(10, 7, 16)
    // still carries 70. With extra set to -1 the header promises 70 bytes and 69 follow.
    b.resize(b.size() + size_t(w * h + extra), 5);
    return b;
}

// An 8-bit run-length sprite whose lines are given as their run bytes (the end mark added).
bytes rle(int w, const std::vector<bytes>& lines, int32_t size_field = -1) {
    // In a line, a positive run byte n is followed by n pixels, and a negative one skips that
    // many: {2, 1, 2, 0xFE} draws colours 1 and 2, then skips two, which fills a width of 4.
    bytes runs;
    for (const bytes& l : lines) {
        append(runs, l);
        runs.push_back(0);
    }
    bytes b;
    put16(b, 8);
    put16(b, w);
    put16(b, int(lines.size()));
    // A negative size_field means the true length of the runs. Any other value is written as
    // given, so rle(3, {{0xFD}}, 9) claims 9 bytes where 2 follow. The field is at offsets 6 to 9
    // and the runs start at 10.
    put32(b, uint32_t(size_field < 0 ? int32_t(runs.size()) : size_field));
    append(b, runs);
    return b;
}

bytes sample(int bits, int32_t length, int extra = 0) {
    bytes b;
    put16(b, bits);
    put16(b, 22050);
    put32(b, uint32_t(length));
    // Bytes per sample position; negative bits mean two channels. For -8 this is 1 * 2 = 2, so a
    // length of 100 gives 200 bytes. For 12 the division rounds down to 1.
    const int per = (bits < 0 ? -bits : bits) / 8 * (bits < 0 ? 2 : 1);
    b.resize(b.size() + size_t(int64_t(length) * per + extra), 0x80);
    return b;
}

bytes palette(unsigned char top = 63, size_t size = 1024) {
    bytes b(size, 0);
    // Entries are 4 bytes apart, with the fourth byte left 0. The remainder by 64 keeps the colour
    // values in 0..63, so a bad value can come in just through top.
    for (size_t i = 0; i + 3 < size; i += 4) b[i] = b[i + 1] = b[i + 2] = static_cast<unsigned char>((i / 4) % 64);
    // Entry 200 would otherwise be 200 % 64 = 8, so reading 63 there later shows that this very
    // byte arrived. The size test keeps the write inside a 768-byte palette, which ends at entry
    // 191.
    if (size > 4 * 200) b[4 * 200] = top;
    return b;
}

// A monochrome font of one range, glyphs w x h.
bytes font_object(int first, int last, int w, int h, int mono = 1, int16_t format = 0) {
    bytes b;
    put16(b, format);
    put16(b, 1);
    b.push_back(static_cast<unsigned char>(mono));
    put32(b, uint32_t(first));
    put32(b, uint32_t(last));
    // A backwards range such as 40 to 32 runs no pass, which leaves the header with no glyphs
    // behind it.
    for (int c = first; c <= last; ++c) {
        put16(b, w);
        put16(b, h);
        // Each glyph row is rounded up to whole bytes: 6 x 9 takes 1 * 9 = 9 bytes, and 8 x 10
        // takes 10.
        b.resize(b.size() + size_t((w + 7) / 8 * h), 0xAA);
    }
    return b;
}

// Every offset at which a structure of a plain file begins or ends: the mark, the count,
// each property's header and bytes, each object's kind, sizes and bytes, nested files inside.
void boundaries_of_body(const bytes& f, size_t at, size_t end, std::vector<size_t>& out) {
    // Reads without a bounds check, so this walk is for whole, well-formed files. The nested
    // bodies it enters must be stored uncompressed, because it reads their bytes as they stand.
    auto be = [&](size_t p) { return uint32_t(f[p]) << 24 | f[p + 1] << 16 | f[p + 2] << 8 | f[p + 3]; };
    out.push_back(at);
    const uint32_t count = be(at);
    at += 4;
    for (uint32_t n = 0; n < count; ++n) {
        out.push_back(at);
        // An object may have several properties or none. Each is "prop", a 4-byte name, a 4-byte
        // length and that many bytes, hence the step of 12 + len.
        while (be(at) == id("prop")) {
            out.push_back(at + 4);
            out.push_back(at + 8);
            const size_t len = be(at + 8);
            out.push_back(at + 12);
            at += 12 + len;
            out.push_back(at);
        }
        const uint32_t kind = be(at);
        out.push_back(at + 4);
        out.push_back(at + 8);
        // The stored size, not the unpacked one, leads to the next object, so compressed content
        // is stepped over correctly.
        const size_t len = be(at + 4);
        at += 12;
        out.push_back(at);
        if (kind == id("FILE")) boundaries_of_body(f, at, at + len, out);
        at += len;
        out.push_back(at);
    }
    // Landing exactly on the end proves that the sizes were followed correctly; otherwise the
    // collected offsets would be no real boundaries.
    EXPECT_EQ(at, end);
}

std::vector<size_t> boundaries(const bytes& f) {
    std::vector<size_t> out = {1, 4, 8};
    boundaries_of_body(f, 8, f.size(), out);
    return out;
}

// The library has to be set up before a test body uses its pack files, bitmaps and datafile
// reader.
struct datafile_check : ::testing::Test {
    void SetUp() override { sys_init_headless(); }
};

}  // namespace

TEST_F(datafile_check, the_built_files_pass_and_every_cut_is_refused) {
    // The fixed seed gives the same random cuts on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (const char* name : data_files) {
        SCOPED_TRACE(name);
        const bytes f = read_all(std::string("data/") + name);
        ASSERT_FALSE(f.empty()) << "data/" << name << " in the working directory";
        std::string why;
        EXPECT_TRUE(ok(f, &why)) << why;
        std::vector<size_t> cuts = boundaries(f);
        // Gives 1 to size - 1, so each random cut leaves at least one byte and removes at least
        // one.
        for (int i = 0; i < 100; ++i) cuts.push_back(1 + rng() % (f.size() - 1));
        cuts.push_back(f.size() - 1);  // the last byte missing
        cuts.push_back(f.size() / 2);
        for (size_t cut : cuts) {
            // The last boundary is the end of the file itself. That cut removes nothing and would
            // pass, so it has to be left out.
            if (cut == 0 || cut >= f.size()) continue;
            EXPECT_FALSE(datafile_bytes_ok(f.data(), cut)) << "cut at " << cut << " of " << f.size();
        }
        // Bytes after the end are no part of a whole file either.
        bytes longer = f;
        longer.push_back(0);
        EXPECT_FALSE(ok(longer));
    }
}

TEST_F(datafile_check, the_packed_form_and_compressed_objects_agree_with_the_library) {
    temp_folder dir;
    const bytes font_bytes = font_object(32, 126, 8, 10);
    // The order counts: the kinds array and the checks on d[1], d[2] and d[5] to d[8] below go by
    // position. A new object in the middle shifts them all, and one at the end moves DAT_END from
    // index 10.
    const std::vector<bytes> objects = {
        object("BMP ", bitmap(40, 30)),
        object("BMP ", bitmap(64, 64), true),
        object("RLE ", rle(4, {{2, 1, 2, 0xFE}, {0xFC}, {4, 9, 9, 9, 9}}), true),
        object("FONT", font_bytes, true),
        object("SAMP", sample(16, 300)),
        object("SAMP", sample(-8, 100), true),
        object("PAL ", palette()),
        object("DATA", bytes(5000, 'z'), true),
        object("FILE", body({object("BMP ", bitmap(3, 3)), object("DATA", bytes(700, 'q'), true)}), true),
        object("XM  ", bytes(100, 1)),  // no module: raw bytes to the library all the same
    };
    // Both forms hold the same objects, so one set of checks serves for both. In the packed form
    // the compressed objects are packed a second time with the whole body.
    const struct {
        const char* what;
        bytes file;
    } forms[] = {{"plain", plain_file(objects)}, {"packed", packed_file(objects)}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        std::string why;
        ASSERT_TRUE(ok(form.file, &why)) << why;
        write_all("t.dat", form.file);
        DATAFILE* d = load_checked_datafile("t.dat");
        ASSERT_NE(d, nullptr);
        const int kinds[] = {DAT_BITMAP, DAT_BITMAP, DAT_RLE_SPRITE, DAT_FONT, DAT_SAMPLE, DAT_SAMPLE,
                             DAT_PALETTE, DAT_DATA, DAT_FILE, DAT_ID('X', 'M', ' ', ' ')};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(d[i].type, kinds[i]) << "object " << i;
        EXPECT_EQ(d[10].type, DAT_END);
        EXPECT_EQ(static_cast<BITMAP*>(d[1].dat)->w, 64);
        EXPECT_NE(static_cast<SAMPLE*>(d[5].dat)->stereo, 0);
        EXPECT_EQ(d[7].size, 5000);
        EXPECT_EQ(static_cast<unsigned char*>(d[7].dat)[4999], 'z');
        const DATAFILE* nested = static_cast<DATAFILE*>(d[8].dat);
        EXPECT_EQ(nested[1].size, 700);
        EXPECT_EQ(static_cast<RGB*>(d[6].dat)[200].r, 63);
        // The sprite draws as its runs say.
        BITMAP* b = create_bitmap(8, 8);
        // Colour 3 occurs nowhere in the sprite's runs, so a pixel that still has it was skipped
        // and not drawn.
        clear_to_color(b, 3);
        draw_rle_sprite(b, static_cast<RLE_SPRITE*>(d[2].dat), 0, 0);
        EXPECT_EQ(getpixel(b, 0, 0), 1);
        EXPECT_EQ(getpixel(b, 3, 0), 3);  // skipped
        EXPECT_EQ(getpixel(b, 3, 2), 9);
        destroy_bitmap(b);
        // The nested file and the pictures checked above belong to d, so this comes after their
        // last use.
        unload_datafile(d);
        // Cut anywhere in the compressed bytes: refused.
        for (size_t cut = 9; cut < form.file.size(); cut += 97)
            EXPECT_FALSE(datafile_bytes_ok(form.file.data(), cut)) << "cut at " << cut;
    }
}

TEST_F(datafile_check, damaged_structures_are_refused_with_a_reason) {
    auto one = [](const bytes& o) { return plain_file({o}); };
    bytes deep = body({object("DATA", {1})});
    // Each pass wraps the body in one more FILE object. After eight passes deep is still accepted,
    // and too_deep, with a ninth, is refused: the two sides of the limit.
    for (int i = 0; i < 8; ++i) deep = body({object("FILE", deep)});
    bytes too_deep = body({object("FILE", deep)});
    // Takes a body that already has its count; plain_file would put a second one in front.
    auto with_body = [](const bytes& b) {
        bytes f = {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'};
        append(f, b);
        return f;
    };
    // Works on its own copy, so good_obj and the others can be used again. In a file with one
    // unnamed object, 8 is the count, 16 the stored size and 20 the unpacked size. With a named
    // object, 20 is the length of the property.
    auto patched = [](bytes f, size_t at, uint32_t v) {
        for (int s = 0; s < 4; ++s) f[at + s] = static_cast<unsigned char>(v >> (24 - 8 * s));
        return f;
    };
    const bytes good_obj = object("DATA", {1, 2, 3}, false, nullptr);  // kind at 0, sizes at 4, 8
    const bytes compressed = object("DATA", bytes(300, 'a'), true, nullptr);
    auto stored_size = [](const bytes& o) { return uint32_t(o[4]) << 24 | o[5] << 16 | o[6] << 8 | o[7]; };
    bytes packed_unset = {'s', 'l', 'h', '!', 0x00, 0xF0, 0xFF};  // a match from the unset ring end
    // A passing bitmap, sprite, font, sample and palette stand beside their damaged forms, so a
    // refusal can be put down to the one change. The negative object size is patched into both
    // fields so that they still agree. Where the compressed size grows by 3, a second object
    // follows, so the longer range still lies inside the file.
    const struct {
        const char* what;
        bytes file;
        bool pass;
    } cases[] = {
        {"no objects", plain_file({}), true},
        {"nested files 8 deep", with_body(deep), true},
        {"nested files 9 deep", with_body(too_deep), false},
        {"empty", {}, false},
        {"mark and ALL. only (8 bytes)", {'s', 'l', 'h', '.', 'A', 'L', 'L', '.'}, false},
        {"not a packed file", {'x', 'l', 'h', '.', 'A', 'L', 'L', '.', 0, 0, 0, 0}, false},
        {"no ALL.", {'s', 'l', 'h', '.', 'A', 'L', 'X', '.', 0, 0, 0, 0}, false},
        {"count beyond the bytes", patched(plain_file({good_obj}), 8, 2), false},
        {"count negative", patched(plain_file({}), 8, 0xFFFFFFFF), false},
        {"count 2^31 - 1", patched(plain_file({}), 8, 0x7FFFFFFF), false},
        {"object size past the end", patched(plain_file({good_obj}), 16, 1000), false},
        {"object sizes disagree", patched(plain_file({good_obj}), 20, 2), false},
        {"object size negative", patched(patched(plain_file({good_obj}), 16, 0xFFFFFFF0), 20, 0xFFFFFFF0), false},
        {"unpacked size INT32_MIN", patched(plain_file({compressed}), 20, 0x80000000), false},
        {"unpacked size larger than the bytes give", patched(plain_file({compressed}), 20, uint32_t(-400000)), false},
        {"compressed size longer than its stream", patched(plain_file({compressed, good_obj}), 16,
                                                           stored_size(compressed) + 3), false},
        {"property size negative", patched(one(object("DATA", {1})), 20, 0xFFFFFFFF), false},
        {"property past the end", patched(one(object("DATA", {1})), 20, 5000), false},
        {"kind DAT_END", one(object("\xff\xff\xff\xff", {1})), false},
        {"MIDI", one(object("MIDI", bytes(20, 0))), false},
        {"compiled sprite", one(object("CMP ", bytes(20, 0))), false},
        {"bitmap", one(object("BMP ", bitmap(10, 7))), true},
        {"bitmap of 16 bits", one(object("BMP ", bitmap(10, 7, 16))), false},
        {"bitmap with a byte missing", one(object("BMP ", bitmap(10, 7, 8, -1))), false},
        {"bitmap with a byte more", one(object("BMP ", bitmap(10, 7, 8, 1))), false},
        {"bitmap 0 wide", one(object("BMP ", bitmap(0, 7))), false},
        {"bitmap 5000 high", one(object("BMP ", bitmap(1, 5000))), false},
        {"sprite", one(object("RLE ", rle(3, {{3, 1, 2, 3}, {0xFD}}))), true},
        {"sprite line without its end", one(object("RLE ", [] {
             bytes b = rle(3, {{3, 1, 2, 3}});
             b.pop_back();
             // Sets the size field to the 4 bytes left of 5. Field and data agree again, and the
             // missing end mark is the only thing wrong.
             b[9] = 4;
             return b;
         }())), false},
        {"sprite run past its data", one(object("RLE ", rle(3, {{3, 1}}))), false},
        {"sprite line wider than the sprite", one(object("RLE ", rle(3, {{2, 1, 1, 0xFE}}))), false},
        {"sprite size field wrong", one(object("RLE ", rle(3, {{0xFD}}, 9))), false},
        {"font", one(object("FONT", font_object(32, 40, 6, 9))), true},
        {"font of the old format", one(object("FONT", font_object(32, 40, 6, 9, 1, 8))), false},
        {"font range backwards", one(object("FONT", font_object(40, 32, 6, 9))), false},
        {"font in colour", one(object("FONT", font_object(32, 40, 6, 9, 0))), false},
        {"font glyph cut", one(object("FONT", [] {
             bytes b = font_object(32, 40, 6, 9);
             b.pop_back();
             return b;
         }())), false},
        {"sample", one(object("SAMP", sample(8, 50))), true},
        {"sample of 12 bits", one(object("SAMP", sample(12, 50))), false},
        {"sample longer than its bytes", one(object("SAMP", sample(16, 50, -1))), false},
        {"sample of length 0", one(object("SAMP", sample(16, 0))), false},
        {"palette", one(object("PAL ", palette())), true},
        {"palette entry 64", one(object("PAL ", palette(64))), false},
        {"palette of 768 bytes", one(object("PAL ", palette(63, 768))), false},
        {"packed, reading unset ring bytes", packed_unset, false},
        {"packed, cut inside its first token", {'s', 'l', 'h', '!', 0x01}, false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(ok(c.file, &why), c.pass) << c.what << ": " << why;
        if (!c.pass) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST_F(datafile_check, only_a_regular_file_is_read_and_never_past_the_limit) {
    temp_folder dir;
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    ASSERT_EQ(mkdir("folder.dat", 0755), 0);
    {
        // Sparse: larger than the limit on paper, nothing on the disk.
        const int fd = open("huge.dat", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Extends the file to one byte over the limit without writing any data.
        ASSERT_EQ(ftruncate(fd, off_t(datafile_max_bytes) + 1), 0);
        close(fd);
    }
    write_all("good.dat", plain_file({object("DATA", {1})}));
    // missing.dat is not created, and /dev/zero is a device with no end of its own. Each name goes
    // through both the check and the loader, since the game uses the loader.
    for (const char* name : {"fifo.dat", "folder.dat", "huge.dat", "missing.dat", "/dev/zero"}) {
        const auto start = std::chrono::steady_clock::now();
        std::string why;
        EXPECT_FALSE(datafile_file_ok(name, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
        EXPECT_EQ(load_checked_datafile(name), nullptr) << name;
        // Refused by looking, not by reading (a FIFO would block, /dev/zero never end).
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    }
    // The accepted file shows that the loader works in this same folder, so the refusals above
    // come from the files themselves.
    DATAFILE* d = load_checked_datafile("good.dat");
    ASSERT_NE(d, nullptr);
    unload_datafile(d);
}

TEST_F(datafile_check, data_files_of_the_wrong_kinds_are_a_bad_data_file) {
    // The game's start with one data file swapped for another: each holds valid objects, but
    // not the kinds the game takes from it. The globals are the game's: kept and put back.
    const std::string game_dir = std::filesystem::current_path().string();
    // The order here must match the assignments in unload_and_restore.
    DATAFILE* saved[5] = {tiles, player, sfx, def, levels};
    auto unload_and_restore = [&] {
        for (DATAFILE** d : {&tiles, &player, &sfx, &def, &levels})
            if (*d) unload_datafile(*d);
        tiles = saved[0], player = saved[1], sfx = saved[2], def = saved[3], levels = saved[4];
    };
    const struct {
        const char* name;
        const char* stand_in;
    } swaps[] = {{"def.dat", "player.dat"}, {"sfx.dat", "tiles.dat"}, {"tiles.dat", "def.dat"},
                 {"player.dat", "levels.dat"}, {"levels.dat", "sfx.dat"}, {"def.dat", "def.dat"}};
    for (const auto& s : swaps) {
        SCOPED_TRACE(std::string(s.name) + " <- " + s.stand_in);
        temp_folder dir;
        // Succeeds on each pass because temp_folder is made anew inside the loop; an existing data
        // folder would make mkdir fail.
        ASSERT_EQ(mkdir("data", 0755), 0);
        for (const char* name : data_files) {
            const char* from = std::strcmp(name, s.name) == 0 ? s.stand_in : name;
            // The link targets are absolute, because a relative one would be looked up from the
            // folder of the link. The last row also shows that a link to a regular file is
            // accepted.
            ASSERT_EQ(symlink((game_dir + "/data/" + from).c_str(), (std::string("data/") + name).c_str()), 0);
        }
        // Cleared so that the clean-up unloads just what this pass loaded, even when loading stops
        // halfway, and leaves the saved files alone. The ASSERT lines come before this point, so
        // an early return cannot leave the globals changed.
        tiles = player = sfx = def = levels = nullptr;
        const int result = load_data_files();
        // Runs before the result is checked, so the globals are back in place whatever the
        // outcome.
        unload_and_restore();
        // The last row swaps nothing: the whole set passes, so the refusals above are the kinds'.
        EXPECT_EQ(result, std::strcmp(s.name, s.stand_in) == 0 ? 0 : -1);
    }
}
