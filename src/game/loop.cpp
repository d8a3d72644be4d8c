// The frame loop of play: one logic tick per 5 ms counted by `cycles`, a frame whenever no
// tick is due. Logic never reads the clock, so it runs the same in a test as in the game.
#include "game/loop.h"

#include "game/keys.h"
#include "core/pad.h"
#include "core/state.h"
#include "core/sys.h"
#include "game/progress.h"
#include "persist/savegame.h"
#include "player/anim.h"
#include "player/gravity.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "render/status.h"
#include "screens/pause.h"
#include "sound/sound.h"
#include "world/enemy.h"
#include "world/particles.h"

#ifdef KIPO_TICK_LOG
#include <chrono>
#include <cstdio>
#endif

const void* loop_frame = nullptr;

#ifdef KIPO_TICK_LOG
// Bench build only: how many ticks the timer counted and the loop ran, for bench/cpu.sh.
namespace {
long ticks_run = 0;
long frames_drawn = 0;
void log_tick() {
    if (++ticks_run % 200 != 0) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "kipo-ticks %ld %ld %lld %ld\n", ticks_run, timer_ticks.load(),
                 static_cast<long long>(ms), frames_drawn);
}
}  // namespace
#define TICK_LOG_RUN() log_tick()
#define TICK_LOG_FRAME() (++frames_drawn)
#else
#define TICK_LOG_RUN() ((void)0)
#define TICK_LOG_FRAME() ((void)0)
#endif

namespace {

constexpr int star_step_ticks = 14;
constexpr int star_narrowest = 2, star_widest = 32;
constexpr int blink_period = 35, blink_shown = 10;

// The status-bar star narrows from 32 to 2 pixels and widens back, one step per 14 ticks.
void star_pulse() {
    if (++starcounter < star_step_ticks) return;
    starcounter = 0;
    // A pulse that no level load has set up (the save room entered straight from the menu
    // after start-up) starts as a level load would, so the width never leaves 2..32.
    if (star_width < star_narrowest || star_width > star_widest) {
        star_id = 0;
        star_width = star_widest;
        star_x = screen_w - 220;
    }
    if (star_id == 0) {
        star_width -= 2;
        star_x += 1;
        if (star_width == star_narrowest) star_id = 1;
    } else {
        star_width += 2;
        star_x -= 1;
        if (star_width == star_widest) star_id = 0;
    }
}

// Shown for 10 ticks, hidden for 25, while invincible.
void invincibility_blink() {
    if (!player1.invincible) return;
    if (player1.invincible_time < 0) player1.invincible = 0;
    if (++player1.blink >= blink_period) player1.blink = 0;
}

bool life_or_level_over() {
    return player1.time < 0 || player1.y + hero_box::bottom >= screen_h || player1.energy < 0;
}

// Ground under the feet in a bonus level: the ids that give no support there.
bool no_support(int32_t id) {
    return id == tile::empty || (id >= tile::scenery_first && id <= tile::scenery_last) ||
           (id >= tile::floor_hazard && id <= tile::points20);
}

void bonus_scroll(int& scroll) {
    if (++scroll >= 2) {
        if (mapc.x < cell_pixels * ax - screen_w - 2) {
            mapc.x += 1;
            if (player1.x > 0) player1.x -= 1;  // the hero keeps its place in the world
        }
        scroll = 0;
    }
    // The view may carry a hero that never walked over a gap: then it falls.
    const int32_t row = cell_of(mapc.y + player1.y + hero_box::under);
    const int32_t left = cell_of(mapc.x + player1.x);
    const int32_t right = cell_of(mapc.x + player1.x + hero_box::right);
    const bool unsupported = no_support(layer_at(map, row, left, tile::empty)) &&
                             no_support(layer_at(map, row, right, tile::empty));
    if (unsupported && player1.walking == 0 && player1.jump_state == 0) player1.jump_state = 2;
}

}  // namespace

void game_tick(int& scroll) {
    if (dp) poll_music();
    star_pulse();
    move_enemy();
    collision_with_enemy();
    gravity();
    anim_char();
    update_all_particles();
    invincibility_blink();
    if (life_or_level_over()) {
        if (player1.bonus) next_level();          // a bonus level ends without loss
        else if (player1.room != room_kind::save_room) die_screen(); // the save room does not count
    }
    // A window that lost its focus pauses play as P would, right before the keys are read.
    if (sys_take_focus_lost()) pause_game();
    pad_tick(pad_use::play);  // the pad into the key table, right before the keys are read
    keys();
    if (player1.bonus == 1) bonus_scroll(scroll);
}

void draw_frame() {
    const bool blinked_out = player1.invincible && player1.blink >= blink_shown;
    compose_scene(blinked_out ? hero_look::hidden : hero_look::shown, player1.room == room_kind::save_room);
    draw_score();
    draw_all_particles();
}

void game_loop() {
    int scroll = 0;
    loop_frame = &scroll;
    fade();
    init_dumb();
    player1.time += 2;
    cycles = 0;  // the ticks that fell due during the fade are dropped
    sys_watch_focus();
    sys_take_focus_lost();  // a focus lost before play does not pause it
    for (;;) {
        while (cycles <= 0) {
            if (sys_frame_due()) {
                draw_frame();
                blit_to_screen();
                TICK_LOG_FRAME();
            }
            sys_wait_frame();
        }
        game_tick(scroll);
        cycles -= 1;
        TICK_LOG_RUN();
    }
}
