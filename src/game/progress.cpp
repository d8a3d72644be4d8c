// What follows the end of a level or of a life: the time tally and the choice of the next
// level, the death fall and the respawn or game over, and the return to the menu. Each ends
// with a transfer to the next stage, so none of them ever returns.
#include "game/progress.h"

#include <allegro.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "core/pad.h"
#include "core/rng.h"

#include "game/stages.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "screens/scores.h"
#include "render/scene.h"
#include "render/status.h"
#include "render/sprites.h"
#include "sound/sound.h"
#include "world/enemy.h"

namespace {

constexpr snd tally_sound = snd::points;  // every 12th step of the time tally
constexpr int tally_sound_every = 12;
constexpr int tally_step_ms = 6;
constexpr snd death_sound = snd::hit;
constexpr int death_rise_ticks = 54;  // the fall turns after the first frame with k above this

// Headless runs draw only when a test asks for frames; the loops below advance either way.
bool drawing() { return sysmode == sys_mode::real || sys_draw_frames; }

int32_t wrapping_inc(int32_t v) { return int32_t(uint32_t(v) + 1u); }

// The level-end count: one point per second left, at least one step.
void time_tally() {
    int step = 0;
    SYS_STEP_PACE pace;
    // Nothing moves during the count but its figures: the scene is composed once and each
    // frame starts from that copy.
    const std::unique_ptr<BITMAP, void (*)(BITMAP*)> kept(drawing() ? create_bitmap(screen_w, screen_h) : nullptr,
                                                         destroy_bitmap);
    BITMAP* scene = kept.get();
    if (scene) {
        draw_screen();
        blit(swap_screen, scene, 0, 0, 0, 0, screen_w, screen_h);
    }
    do {
        // At most 60 frames a second of the count (a step takes 6 ms), and its last step.
        const bool show = drawing() && (sys_screen_due() || player1.time.load() <= 0);
        if (show) {
            if (scene) blit(scene, swap_screen, 0, 0, 0, 0, screen_w, screen_h);
            else draw_screen();
            draw_score();
        }
        player1.score = wrapping_inc(player1.score);
        // A clock already at the bottom of its range cannot go lower; end the count there.
        int32_t t = player1.time.load();
        if (t == INT32_MIN) break;
        player1.time.fetch_sub(1);
        if (show) blit_to_screen();
        if (++step % tally_sound_every == 0) play_sound(tally_sound);
        sys_rest_step(pace, tally_step_ms);
    } while (player1.time >= 0);
}

void draw_death_frame() {
    compose_scene(hero_look::upside_down, false);
    blit_to_screen();
}

// The hero turned upside down jumps up a little and falls off the bottom of the screen.
void death_fall() {
    int k = 0;
    bool rising = true;
    for (;;) {
        while (cycles > 0) {
            ++k;
            player1.y += rising ? -2 : 2;
            player1.x -= 1;
            cycles -= 1;
        }
        // At most 60 frames a second, and the last one, with the hero gone.
        if (drawing() && (sys_screen_due() || player1.y >= screen_h + 5)) draw_death_frame();
        if (k > death_rise_ticks) rising = false;
        if (player1.y >= screen_h + 5) break;
        if (cycles <= 0) sys_wait_frame();  // let the ticks of the next frame come due
    }
}

void respawn_state() {
    player1.x = player1.oldx;
    player1.y = player1.oldy;
    mapc.x = player1.oldmapx;
    mapc.y = player1.oldmapy;
    player1.jump_height = 5;
    player1.jump_state = 0;
    player1.walking = 0;
    player1.fall_speed = 2;
    player1.jump_count = 0;
    player1.direction = 0;
    numberofparticles = 0;  // the bursts' ages stay as they are
}

[[noreturn]] void game_over_screen() {
    sys_clear_keybuf();
    if (def) sys_fade_in(static_cast<const RGB*>(def[defobj::palette].dat), 64);
    BITMAP* scr = sys_screen();
    if (scr) {
        clear(scr);
        if (def)
            textout_ex(scr, static_cast<FONT*>(def[defobj::font].dat), "Game Over", screen_w / 2 - 60,
                       screen_h / 2, makecol(255, 255, 255), -1);
    }
    while (!sys_keypressed()) {
        pad_tick(pad_use::menu);
        if (!sys_keypressed()) sys_idle();
    }
    sys_readkey();
    if (player1.room != room_kind::custom) check_highscore(numberoflevels, swap_screen, def);
    exit_game();
}

// Loads the chosen level object and plays it; `level_step` counts a main level onward.
[[noreturn]] void play_next(int object, int32_t bonus, room_kind room, int32_t level_step) {
    player1.bonus = bonus;
    player1.room = room;
    load_map_from_file(object);
    numberoflevels += level_step;
    clear_var();
    enter(stage::play);
}

}  // namespace

LEVEL_CHOICE choose_next(room_kind room, int save_tokens, int level_number, int random) {
    if (room == room_kind::save_room && level_number == 1) return {LEVEL_CHOICE::menu, -1};
    if (room == room_kind::custom) return {LEVEL_CHOICE::menu, -1};
    if (room == room_kind::bonus_taken) {
        int r = random < 0 ? -(random % levelobj::bonus_count) : random % levelobj::bonus_count;
        return {LEVEL_CHOICE::bonus_level, levelobj::first_bonus + r};
    }
    if (save_tokens == 3 && room == room_kind::normal) return {LEVEL_CHOICE::save_room, levelobj::save_room};
    if (level_number <= last_main_level - 1) return {LEVEL_CHOICE::main_level, level_number};
    return {LEVEL_CHOICE::ending, -1};
}

void next_level() {
    stop_music();
    if (player1.room == room_kind::save_room && numberoflevels == 1) exit_game();
    if (player1.room != room_kind::save_room) time_tally();
    sys_fade_out(1);
    LEVEL_CHOICE next = choose_next(player1.room, player1.save_tokens, numberoflevels, game_rand());
    switch (next.kind) {
        case LEVEL_CHOICE::menu:
            exit_game();
        case LEVEL_CHOICE::bonus_level:
            play_next(next.object, 1, room_kind::normal, 0);
        case LEVEL_CHOICE::save_room:
            play_next(next.object, 0, room_kind::save_room, 0);
        case LEVEL_CHOICE::main_level:
            player1.save_tokens = 0;
            play_next(next.object, 0, room_kind::normal, 1);
        case LEVEL_CHOICE::ending:
            break;
    }
    enter(stage::ending);
}

void die_screen() {
    stop_music();
    player1.lives -= 1;
    play_sound(death_sound);
    death_fall();
    sys_fade_out(1);
    respawn_state();
    if (player1.lives <= 0) game_over_screen();
    init_player();
    player1.time = player1.time_limit;
    enter(stage::play);
}

void exit_game() {
    player1.bonus = 0;
    player1.room = room_kind::normal;
    player1.lives = 3;
    player1.score = 0;
    player1.save_tokens = 0;
    numberoflevels = 1;
    clear_var();
    load_map_from_file(levelobj::menu_backdrop);
    if (def) sys_set_palette(static_cast<const RGB*>(def[defobj::palette].dat));
    enter(stage::menu);
}

int go_to_level(int& level) {
    const int point = save_point_under_hero();
    if (!point) return 1;
    const SAVE_SLOT& s = save_slot[point - 1];
    // A record never written would start level 1 with no lives; a level outside the run
    // can only come from a damaged file. Neither is a game to resume.
    if (s.used == 0 || s.level < 1 || s.level > last_main_level) return 1;
    player1.energy = s.energy;
    player1.lives = s.lives;
    player1.score = s.score;
    player1.room = room_kind::normal;
    play_sound(snd::saving);
    if (s.level == last_main_level) {
        // Saved after the last level: what is left of that run is the ending. The ending
        // counts the level just finished, as at the normal end of level 11.
        level = last_main_level;
        clear_var();
        stop_music();  // the caller never gets back to stop it
        enter(stage::ending);
    }
    level = s.level + 1;
    load_map_from_file(level - 1);
    clear_var();
    return 0;
}

namespace {
// The rules and the screens below this layer hand these over through core/flow.h.
const bool handovers_registered = [] {
    handover_to[static_cast<int>(handover::next_level)] = next_level;
    handover_to[static_cast<int>(handover::die_screen)] = die_screen;
    handover_to[static_cast<int>(handover::exit_game)] = exit_game;
    return true;
}();
}  // namespace
