// "Play it now": the level runs in the game's own tick and frame in the editor's window, from
// the start of play the proofs' replay uses. Escape, the exit, a lost life or leaving the level
// ends it; the editor's level is never touched (play runs on the game's state, loaded from a copy).
#include <allegro.h>

#include <algorithm>
#include <cstring>

#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "render/scene.h"
#include "sound/sound.h"
#include "ui.h"

namespace {
constexpr int exit_sound = 4;
bool timers_on = false;

const RGB* game_palette() { return static_cast<const RGB*>(def[defobj::palette].dat); }
}  // namespace

bool editor_sound_ready() { return digi_driver && digi_driver->id != DIGI_NONE; }

PLAY_RESULT play_level(const LEVEL_FILE& lev, bool from_point, int32_t wx, int32_t wy,
                       const std::vector<replay_step>* script) {
    PLAY_RESULT result;
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    load_map_record(lev);
    if (from_point) {
        // The first view centred on the hero, as far as the map allows.
        mapc.x = std::clamp(wx - screen_w / 2 + 16, 0, std::max(0, ax * cell_pixels - screen_w - 2));
        mapc.y = std::clamp(wy - screen_h / 2 + 20, 0, std::max(0, ay * cell_pixels - screen_h - 2));
        player1.x = wx - mapc.x;
        player1.y = wy - mapc.y;
    }
    if (!timers_on) {
        install_timers();
        timers_on = true;
    }
    // A proof's script counts the one-second timer in its own ticks, as the replay does.
    if (script) remove_int(game_timer);
    replay_begin(1, false);
    if (!script) player1.room = room_kind::custom;  // a custom level, as the menu plays it
    sys_set_palette(game_palette());
    sys_watch_focus();
    sys_take_focus_lost();
    init_dumb();
    int scroll = 0;
    long t = 0;
    size_t step = 0;
    int in_step = 0;
    bool held[3] = {false, false, false};
    const int codes[3] = {p1_key.left, p1_key.right, p1_key.jump};
    cycles = 0;
    for (;;) {
        while (cycles <= 0) {
            if (sys_frame_due()) {
                draw_frame();
                blit_to_screen();
            }
            sys_wait_tick();
        }
        if (key[KEY_ESC]) {
            result.end = play_end::escaped;
            break;
        }
        if (script) {
            while (step < script->size() && in_step >= (*script)[step].ticks) ++step, in_step = 0;
            if (step >= script->size()) {
                result.end = play_end::script_ended;
                break;
            }
            const replay_step& s = (*script)[step];
            const bool want[3] = {s.left, s.right, s.jump};
            // Presses and releases only, as a keyboard delivers them.
            for (int k = 0; k < 3; ++k)
                if (want[k] != held[k]) key[codes[k]] = (held[k] = want[k]) ? 1 : 0;
            ++in_step;
            if (++t % 200 == 0) game_timer();
        }
        const int32_t lives = player1.lives, exits = sound_count[exit_sound];
        result.score = player1.score;
        result.time_left = player1.time;
        result.gems = player1.gems;
        try {
            game_tick(scroll);
        } catch (stage_transfer&) {
            ++result.ticks;
            if (sound_count[exit_sound] != exits) result.end = play_end::finished;
            else if (player1.lives < lives) result.end = play_end::lost_life;
            else result.end = play_end::left_level;
            break;
        }
        cycles -= 1;
        ++result.ticks;
    }
    stop_music();
    if (script) install_int_ex(game_timer, BPS_TO_TIMER(1));
    // The script's keys were never pressed on the keyboard: let them go.
    if (script)
        for (int k = 0; k < 3; ++k) key[codes[k]] = 0;
    clear_keybuf();
    sys_set_palette(game_palette());
    sys_screen();  // the editor's picture comes back whole
    return result;
}
