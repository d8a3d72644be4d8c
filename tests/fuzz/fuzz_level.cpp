// Level files through the parser and both loaders. A refused file must leave the level in
// play exactly as it was; an accepted one must leave every value where play can use it.
//
// Input: the first byte chooses the form (see fuzz_common.h). Odd: the rest is the unpacked
// content, packed by the level writer. Even: the rest is the file's raw bytes. The same bytes
// are then loaded three ways: parsed from memory, read from disk by load_map, and unpacked
// from a levels datafile object by load_map_from_file.
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "fuzz_common.h"
#include "level/level.h"
#include "level/levelfile.h"

namespace {

constexpr const char* level_path = "fuzz.lev";
constexpr const char* custom_dir = "custom levels/";

// Everything a load may write, copied raw, so "unchanged" means byte for byte.
struct snapshot {
    std::vector<unsigned char> bytes;
    std::vector<std::pair<size_t, const char*>> parts;  // start offset and name of each part
    void take() {
        bytes.clear();
        parts.clear();
        add(map, sizeof map, "map");
        add(mask, sizeof mask, "mask");
        add(&ax, sizeof ax, "ax");
        add(&ay, sizeof ay, "ay");
        add(&player1, sizeof player1, "player1");
        add(&mapc, sizeof mapc, "mapc");
        add(enemies, sizeof enemies, "enemies");
        add(&numberofenemies, sizeof numberofenemies, "numberofenemies");
        add(&background, sizeof background, "background");
        add(&music, sizeof music, "music");
        add(the_string, sizeof the_string, "the_string");
    }
    void add(const void* p, size_t n, const char* name) {
        parts.emplace_back(bytes.size(), name);
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    bool operator==(const snapshot& o) const { return bytes == o.bytes; }
};

// Stops the fuzzer when two snapshots differ, naming the first variable that does.
void expect_same(const snapshot& a, const snapshot& b, const char* what) {
    if (a == b) return;
    size_t at = 0;
    while (at < a.bytes.size() && a.bytes[at] == b.bytes[at]) ++at;
    const char* name = "?";
    size_t start = 0;
    for (const auto& p : a.parts)
        if (p.first <= at) name = p.second, start = p.first;
    std::fprintf(stderr, "kipo fuzz: %s differs at byte %zu\n", name, at - start);
    fuzz_fail(what);
}

std::vector<unsigned char> raw_file(const char* name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name, "rb");
    if (!f) return out;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

void put_raw(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) fuzz_fail("raw write failed");
    if (size && std::fwrite(data, 1, size, f) != size) fuzz_fail("raw write short");
    std::fclose(f);
}

// A parsed level keeps the limits of the game's tables and reads back byte for byte.
void check_parsed(const LEVEL_FILE& lev, const uint8_t* data, size_t size) {
    if (lev.width < 1 || lev.width > level_max_side || lev.height < 1 || lev.height > level_max_side)
        fuzz_fail("parsed size outside 1..300");
    if (lev.enemies.size() > size_t(level_max_enemies)) fuzz_fail("parsed more than 500 enemies");
    const size_t cells = size_t(lev.width) * size_t(lev.height);
    if (lev.back.size() != cells || lev.front.size() != cells) fuzz_fail("layers not width x height");
    if (lev.name.size() > size_t(level_name_max)) fuzz_fail("name longer than 31");
    if (level_bytes(lev) != std::vector<unsigned char>(data, data + size))
        fuzz_fail("parsed level does not give back its bytes");
}

// What an accepted load leaves in the game state.
void check_loaded(const LEVEL_FILE* expect) {
    if (ax < 1 || ax > layer_size || ay < 1 || ay > layer_size) fuzz_fail("ax or ay outside 1..300");
    if (numberofenemies < 0 || numberofenemies > max_enemies) fuzz_fail("numberofenemies outside 0..500");
    if (!std::memchr(the_string, 0, sizeof the_string)) fuzz_fail("level name not terminated");
    if (player1.time != player1.time_limit) fuzz_fail("time and time limit differ");
    for (int32_t v : {player1.x, player1.y, mapc.x, mapc.y})
        if (v < INT16_MIN || v > INT16_MAX) fuzz_fail("hero or camera outside -32768..32767");
    if (!expect) return;
    if (ax != expect->width || ay != expect->height || numberofenemies != int32_t(expect->enemies.size()) ||
        player1.x != expect->hero_x || player1.y != expect->hero_y || mapc.x != expect->camera_x ||
        mapc.y != expect->camera_y || player1.time != expect->time ||
        player1.gems_needed != expect->gems_needed || background != expect->background)
        fuzz_fail("loaded values differ from the parsed file");
    if (std::strcmp(the_string, expect->name.c_str()) != 0 && expect->name.find('\0') == std::string::npos)
        fuzz_fail("loaded name differs from the parsed file");
    for (int c = 0; c < ax; ++c)
        for (int r = 0; r < ay; ++r)
            if (map[r][c] != expect->back_at(c, r) || mask[r][c] != expect->front_at(c, r))
                fuzz_fail("loaded cell differs from the parsed file");
}

// The levels datafile as the loader sees it: one object, then the end entry.
DATAFILE fake_levels[2];

// The level in play before the first input: a pattern in every cell and record, so that a
// load touching what it must not shows up.
void fill_pattern() {
    for (int r = 0; r < layer_size; ++r)
        for (int c = 0; c < layer_size; ++c) {
            map[r][c] = 7000000 + r * 1000 + c;
            mask[r][c] = -(r * 1000 + c);
        }
    for (int i = 0; i < max_enemies; ++i) enemies[i] = ENEMY{i, -i, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ax = ay = 17;
    numberofenemies = 3;
    player1.x = 11;
    player1.y = 22;
    mapc = {33, 44};
    background = 12;
    music = 13;
    player1.time = 99;
    player1.time_limit = 99;
    player1.gems_needed = 5;
    std::snprintf(the_string, sizeof the_string, "%s", "before");
}

}  // namespace

// The library's LZSS reader leaves the last 17 bytes of its ring buffer unset, and a crafted
// file can copy from there before anything was written: such a file unpacks to whatever the
// heap held. Filling every allocation with the same byte makes the file reader and the memory
// reader see the same bytes, so their comparison below stays meaningful.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=65536:malloc_fill_byte=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start();
    fill_pattern();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool content_form = data[0] & 1;
    const uint8_t* body = data + 1;
    const size_t body_size = size - 1;

    // 1. The parser alone, on the bytes as content.
    LEVEL_FILE parsed;
    std::string error;
    const bool parse_ok = parse_level(body, body_size, parsed, error);
    if (parse_ok) {
        check_parsed(parsed, body, body_size);
    } else if (error.empty()) {
        fuzz_fail("refusal without a reason");
    }

    // 2. The file on disk, through load_map.
    std::remove(level_path);
    if (content_form) {
        if (!write_packed_file(level_path, std::vector<unsigned char>(body, body + body_size)))
            fuzz_fail("level writer failed");
    } else {
        put_raw(level_path, body, body_size);
    }
    static snapshot before, after_file, after_object;  // kept: their buffers are large
    before.take();
    std::snprintf(mapname, sizeof mapname, "%s", level_path);
    sys_last_message[0] = 0;
    const int file_result = load_map();
    after_file.take();
    if (file_result == -1) {
        expect_same(after_file, before, "refused file changed the game state");
        if (std::strcmp(sys_last_message, "Could not load file") != 0) fuzz_fail("refusal without its alert");
        if (level_error[0] == 0) fuzz_fail("refusal without a reason");
        if (std::strcmp(mapname, level_path) != 0) fuzz_fail("refusal changed the path");
    } else if (file_result == 0) {
        check_loaded(content_form && parse_ok ? &parsed : nullptr);
        if (level_error[0] != 0) fuzz_fail("accepted file with a reason left");
    } else {
        fuzz_fail("load_map result");
    }
    if (content_form && (file_result == 0) != parse_ok) fuzz_fail("load_map and the parser disagree");

    // An accepted level written by the level writer reads back the same.
    if (parse_ok) {
        if (!write_level_file(level_path, parsed)) fuzz_fail("write_level_file failed");
        LEVEL_FILE again;
        if (!read_level_file(level_path, again, error)) fuzz_fail("written level not readable");
        if (level_bytes(again) != level_bytes(parsed)) fuzz_fail("written level reads back otherwise");
    }

    // 3. The same file as a levels datafile object: the memory unpacker must agree with the
    // file reader, and leave the selector at "custom levels/".
    std::vector<unsigned char> object = content_form ? raw_file(level_path) : std::vector<unsigned char>(body, body + body_size);
    if (content_form && parse_ok) {
        // The file now holds the writer's packing of the parsed level; keep the input's own.
        write_packed_file(level_path, std::vector<unsigned char>(body, body + body_size));
        object = raw_file(level_path);
    }
    std::vector<unsigned char> storage(object.empty() ? 1 : object.size());
    if (!object.empty()) std::memcpy(storage.data(), object.data(), object.size());
    fake_levels[0] = DATAFILE{storage.data(), DAT_DATA, long(object.size()), nullptr};
    fake_levels[1] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    DATAFILE* real_levels = levels;
    levels = fake_levels;
    sys_last_message[0] = 0;
    const int object_result = load_map_from_file(0);
    levels = real_levels;
    after_object.take();
    if (object_result != (level_error[0] == 0 ? 0 : 1)) fuzz_fail("load_map_from_file result");
    if (std::strcmp(mapname, custom_dir) != 0) fuzz_fail("selector path not custom levels/");
    const bool object_ok = level_error[0] == 0;
    if (object_ok != (file_result == 0)) fuzz_fail("memory unpacker and file reader disagree");
    if (object_ok) check_loaded(nullptr);
    else if (std::strcmp(sys_last_message, "Could not load file") != 0) fuzz_fail("object refusal without its alert");
    // Loading the same level twice changes nothing more; a refusal changes nothing at all.
    expect_same(after_object, after_file, "object load left another state than the file load");
    return 0;
}
