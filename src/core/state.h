// Shared play state: the hero, the camera, the two tile layers and the level-wide
// counters that every subsystem reads and writes directly.
#pragma once
#include <atomic>
#include <cstdint>

// A counter that the timer callbacks change outside the game thread. It is atomic, and a copy
// (a snapshot of play) loads and stores it as one value, so PLAYER stays an ordinary record that
// can be copied as a whole.
struct shared_i32 : std::atomic<int32_t> {
    using std::atomic<int32_t>::operator=;
    shared_i32() = default;
    constexpr shared_i32(int32_t v) : std::atomic<int32_t>(v) {}
    shared_i32(const shared_i32& o) : std::atomic<int32_t>(o.load()) {}
    shared_i32& operator=(const shared_i32& o) {
        store(o.load());
        return *this;
    }
};

// Where the hero is: a level of the run, the save room, a level after the bonus item (the
// next level is a bonus level), or a custom level. The numbers are those the rules compare.
enum class room_kind : int32_t { normal = 0, save_room = 1, bonus_taken = 2, custom = 3 };

// Record of the hero. Widths are those of the game's rules (16-bit fields wrap as 16-bit).
// `time` and `invincible_time` are also counted down by the one-second timer, so they are atomic.
struct PLAYER {
    int32_t x, y;              // screen position of the sprite's top-left pixel
    int32_t oldx, oldy;        // respawn screen position (set by clear_var)
    int32_t oldmapx, oldmapy;  // respawn camera position
    int16_t frame;             // walk cycle, 1..39 while walking
    int16_t direction;         // 0 right, 1 left
    int16_t bonus;             // 1 while a bonus level is played
    int32_t walking;           // 1 when a walk step was tried this tick
    int32_t jump_state;        // 0 standing, 1 rising, 2 falling
    int32_t jump_height;       // ticks of the coming rise
    int32_t jump_count;        // progress of the jump or fall
    int32_t fall_speed;        // pixels per tick, 0..3
    int32_t lives;
    int32_t energy;            // life ends below 0
    int32_t max_jump;          // 75, or 111 with the jump item
    int32_t score;
    int32_t gems_needed;
    int32_t save_tokens;       // 0..3
    int32_t gems;
    int32_t invincible;
    int32_t blink;             // 0..34 while invincible
    shared_i32 invincible_time;  // seconds, counted down by the timer
    int32_t switch1, switch2, switch3;
    shared_i32 time;             // seconds left, counted down by the timer
    int32_t time_limit;
    room_kind room;
};

// Field by field (the record has padding, so its bytes do not compare).
bool operator==(const PLAYER& a, const PLAYER& b);
inline bool operator!=(const PLAYER& a, const PLAYER& b) { return !(a == b); }

struct CAMERA {
    int32_t x, y;  // world position of the screen's top-left pixel
};

struct CONTROLS {
    int32_t left, right, jump;  // scancodes indexing the library's key table
};

constexpr int screen_w = 640, screen_h = 480;  // the game's only screen mode
constexpr int layer_size = 300;  // the layers hold 300 x 300 cells
constexpr int cell_pixels = 32;

// A world pixel to a cell index: division truncating toward zero (-31..31 all fall in cell 0).
constexpr int32_t cell_of(int32_t v) { return v / cell_pixels; }

// The hero's box, in pixels from the sprite's top-left: where the rules probe the map and test
// enemies. The probes of the right side and of the feet lie inside the 32 x 40 picture.
namespace hero_box {
constexpr int32_t right = 30;       // the right-hand probes
constexpr int32_t hit_bottom = 37;  // an enemy touches rows y .. y + 37
constexpr int32_t feet = 38;        // the feet probes
constexpr int32_t bottom = 39;      // y + 39 below the screen ends the life
constexpr int32_t under = 40;       // the row under the feet
}  // namespace hero_box

// How long a jump may rise (jump_count ticks): normally, and after the jump item.
constexpr int32_t max_jump_normal = 75, max_jump_boosted = 111;

// Where jump_count stands when a fall starts without a rise: walking off a ledge, the head
// reaching the top of the screen, the head meeting a ceiling.
namespace fall_count {
constexpr int32_t walked_off = 103, screen_top = 133, ceiling = 153;
}

// Tile ids of the level format, named so that logic says what it tests.
namespace tile {
constexpr int32_t empty = 0;
constexpr int32_t solid_first = 1, solid_last = 99;  // walls and floors, the colour blocks last
constexpr int32_t spring = 4;
constexpr int32_t block1 = 97, block2 = 98, block3 = 99;            // colour blocks, closed
constexpr int32_t block1_open = 184, block2_open = 185, block3_open = 186;
constexpr int32_t scenery_first = 100, scenery_last = 186;
constexpr int32_t platform_first = 187, platform_last = 202;         // one-way platforms
constexpr int32_t ceiling_hazard = 203;
constexpr int32_t floor_hazard = 204;
constexpr int32_t item_first = 205, item_last = 221;
constexpr int32_t extra_life = 205;
constexpr int32_t switch3 = 206;
constexpr int32_t jump_item = 207;
constexpr int32_t points5 = 208;
constexpr int32_t save_token = 209;
constexpr int32_t energy = 210;
constexpr int32_t switch2 = 211;
constexpr int32_t points10 = 212;
constexpr int32_t invincibility = 213;
constexpr int32_t points15 = 214;
constexpr int32_t points5b = 215;
constexpr int32_t switch1 = 216;
constexpr int32_t gem = 217;
constexpr int32_t points15b = 218;
constexpr int32_t clock = 219;
constexpr int32_t points20 = 220;
constexpr int32_t bonus = 221;
constexpr int32_t exit_closed = 222;
constexpr int32_t exit_open = 223;
constexpr int32_t count = 224;  // tiles datafile objects 0..223
}  // namespace tile

// Level objects of the levels datafile.
namespace levelobj {
constexpr int first_main = 0;   // main level n is object n - 1
constexpr int menu_backdrop = 11;
constexpr int save_room = 12;
constexpr int first_bonus = 13;  // 13..18
constexpr int bonus_count = 6;
constexpr int count = 19;
}  // namespace levelobj

constexpr int max_enemies = 500;
constexpr int max_particles = 50;  // slot 0 unused
constexpr int sparks_per_burst = 15;
constexpr int last_main_level = 11;

struct ENEMY {
    int32_t x, y, x_offset, y_offset, width, height;
    int32_t frame;       // animation counter 1..39
    int32_t direction;   // 0 right, anything else left
    int32_t sprite;      // kind: player objects 2*sprite and 2*sprite+1
    int32_t step_count;
    int32_t step_delay;
};

struct SPARK {
    int32_t x, y, dx, dy;  // 16.16 fixed point, screen pixels and pixels per tick
};

struct PARTICLE {
    SPARK sparks[sparks_per_burst];
    int32_t life;  // ticks advanced
};

extern PLAYER player1;
extern CAMERA mapc;
extern int32_t map[layer_size][layer_size];   // back layer [row][column]
extern int32_t mask[layer_size][layer_size];  // front layer
extern int32_t ax, ay;                        // level size in cells
extern int32_t numberoflevels;                // main level in play, 1..11
extern ENEMY enemies[max_enemies];
extern int32_t numberofenemies;
extern PARTICLE particle[max_particles];
extern int32_t numberofparticles;
extern int32_t background;  // def object drawn as backdrop
extern int32_t music;       // stored from the level file, unused
extern char the_string[32]; // level name
extern shared_i32 cycles;  // logic ticks due
extern int32_t star_x, star_width, star_id, starcounter;
extern CONTROLS p1_key;

void clear_var();    // after every level load
void init_player();  // every new life

// Safe reads of a layer: outside the 300 x 300 array the caller's `outside` value is returned.
inline int32_t layer_at(const int32_t (&layer)[layer_size][layer_size], int32_t row, int32_t col,
                        int32_t outside) {
    if (row < 0 || col < 0 || row >= layer_size || col >= layer_size) return outside;
    return layer[row][col];
}

// Safe write: a cell outside the layers is not written.
inline void layer_set(int32_t (&layer)[layer_size][layer_size], int32_t row, int32_t col, int32_t id) {
    if (row < 0 || col < 0 || row >= layer_size || col >= layer_size) return;
    layer[row][col] = id;
}
