// Pieces the fixtures of every module share: the clean slate around every test, an empty level
// on the headless platform, no key down, the effects played since a moment, a test run in a
// folder of its own, the stage a transfer entered, globals set for one scope, and datafiles of
// known pictures held in memory.
#pragma once
#include <allegro.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "game/stages.h"
#include "core/state.h"
#include "core/sys.h"
#include "sound/sound.h"

// Every global the game's code changes, back to its value at program start (what a test that
// runs first in its process finds); the key table and buffer, the test hooks and the focus
// flag cleared, the game's random generator back to its unseeded sequence, the working folder the one the tests
// started in. common_fixture.cpp runs it before and after every test, so a fixture sets up only
// what its test needs and no test sees what another left.
void reset_globals();

// A new empty folder under the temporary folder (TMPDIR or /tmp) named prefix + six letters.
inline std::filesystem::path new_temp_folder(const char* prefix) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
    if (ec || parent.empty()) parent = "/tmp";
    std::string name = (parent / prefix).string() + "XXXXXX";
    if (!mkdtemp(name.data())) std::abort();  // never let a test write into the game folder
    return name;
}

// A folder of the running test's own, made on first use and removed with everything in it when
// the test ends.
const std::filesystem::path& test_folder();

// The headless platform (it starts the library once, in 8-bit colour) and a cols x rows level
// with nothing in it: no tiles, no enemies or bursts counted, the view at the origin.
inline void blank_level(int32_t cols, int32_t rows) {
    sys_init_headless();
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ax = cols;
    ay = rows;
    mapc = {0, 0};
    numberofenemies = 0;
    numberofparticles = 0;
}

// The hero at the origin with nothing started: no step, jump, pick-up, switch or blink, three
// lives and full energy, 100 seconds on the clock, in a main level.
inline void reset_hero() {
    player1.x = player1.y = 0;
    player1.oldx = player1.oldy = player1.oldmapx = player1.oldmapy = 0;
    player1.frame = player1.direction = player1.bonus = 0;
    player1.walking = player1.jump_state = player1.jump_height = player1.jump_count = 0;
    player1.fall_speed = 2;
    player1.lives = 3;
    player1.energy = 3;
    player1.max_jump = 75;
    player1.score = 0;
    player1.gems_needed = player1.save_tokens = player1.gems = 0;
    player1.invincible = player1.blink = 0;
    player1.invincible_time = 0;
    player1.switch1 = player1.switch2 = player1.switch3 = 0;
    player1.time = 100;
    player1.time_limit = 100;
    player1.room = room_kind::normal;
}

// No key held (the key buffer as it is).
inline void release_keys() {
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
}

// No key held and none waiting in the buffer.
inline void clear_keys() {
    release_keys();
    sys_clear_keybuf();
}

// Effects played since construction: by number, or all in number order (each as often as it
// played).
struct sound_log {
    int32_t before[sound_effects];
    sound_log() { std::memcpy(before, sound_count, sizeof before); }
    int32_t of(int n) const { return sound_count[n] - before[n]; }
    std::vector<int> played() const {
        std::vector<int> out;
        for (int n = 0; n < sound_effects; ++n)
            for (int k = before[n]; k < sound_count[n]; ++k) out.push_back(n);
        return out;
    }
};

// Runs the rest of a test in a fresh temporary folder (files the routines write land there);
// the folder goes whole afterwards, whatever a test left in it.
struct temp_folder {
    std::filesystem::path old, path;
    temp_folder() : old(std::filesystem::current_path()), path(new_temp_folder("kipo_test_")) {
        std::filesystem::current_path(path);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
    ~temp_folder() {
        std::filesystem::current_path(old);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Runs a routine that never returns and tells which stage it entered (none if it returned).
template <typename F>
std::optional<stage> transfer_of(F f) {
    try {
        f();
    } catch (stage_transfer& t) {
        return t.next;
    }
    return std::nullopt;
}

template <class T>
struct same_type {
    using type = T;
};

// Sets a global for the rest of the scope and puts the old value back at its end, also when an
// assertion leaves the test early. The type is the global's own.
template <class T>
struct scoped_set {
    T& var;
    T old;
    scoped_set(T& v, typename same_type<T>::type now) : var(v), old(v) { var = now; }
    scoped_set(const scoped_set&) = delete;
    scoped_set& operator=(const scoped_set&) = delete;
    ~scoped_set() { var = old; }
};

// A w x h bitmap of one colour.
inline BITMAP* solid_bitmap(int w, int h, int colour) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, colour);
    return b;
}

// A datafile in memory that owns its pictures. Objects not set are plain data (no picture of
// any kind).
struct memdat {
    std::vector<DATAFILE> objs;
    std::vector<BITMAP*> bitmaps;
    std::vector<RLE_SPRITE*> rles;
    explicit memdat(int n) : objs(n + 1, DATAFILE{nullptr, DAT_DATA, 0, nullptr}) {
        objs[n] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    }
    // `images[n]` becomes object n; null entries stay plain data.
    explicit memdat(std::initializer_list<BITMAP*> images) : memdat(static_cast<int>(images.size())) {
        int n = 0;
        for (BITMAP* b : images) {
            if (b) bitmap(n, b);
            ++n;
        }
    }
    memdat(const memdat&) = delete;
    memdat& operator=(const memdat&) = delete;
    ~memdat() {
        for (BITMAP* b : bitmaps) destroy_bitmap(b);
        for (RLE_SPRITE* r : rles) destroy_rle_sprite(r);
    }
    void bitmap(int n, BITMAP* b) {
        bitmaps.push_back(b);
        objs[n] = DATAFILE{b, DAT_BITMAP, 0, nullptr};
    }
    void rle(int n, BITMAP* b) {
        RLE_SPRITE* r = get_rle_sprite(b);
        destroy_bitmap(b);
        rles.push_back(r);
        objs[n] = DATAFILE{r, DAT_RLE_SPRITE, 0, nullptr};
    }
    void set(int n, void* p, int type) { objs[n] = DATAFILE{p, type, 0, nullptr}; }
    DATAFILE* get() { return objs.data(); }
};

// While it lives, no file of this process can grow past 0 bytes: every write to a file fails
// as on a full disk (EFBIG; the signal that would come with it is ignored). Needs no privilege.
class no_room_for_files {
public:
    no_room_for_files() {
        old_signal = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &old_limit) != 0) return;
        rlimit none = old_limit;
        none.rlim_cur = 0;
        set = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~no_room_for_files() {
        if (set) setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_signal);
    }
    no_room_for_files(const no_room_for_files&) = delete;
    no_room_for_files& operator=(const no_room_for_files&) = delete;

private:
    rlimit old_limit{};
    void (*old_signal)(int) = SIG_DFL;
    bool set = false;
};
