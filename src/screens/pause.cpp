#include "screens/pause.h"

#include <allegro.h>

#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "core/flow.h"
#include "render/scene.h"
#include "sound/sound.h"

namespace {

// The clocks as the screen found them: the wait must cost neither level time, invincibility
// nor a burst of missed ticks afterwards.
struct counters {
    int32_t time, invincible_time, cycles;
};

counters keep() { return {player1.time.load(), player1.invincible_time.load(), cycles.load()}; }

void put_back(const counters& c) {
    player1.time = c.time;
    player1.invincible_time = c.invincible_time;
    cycles = c.cycles;
}

}  // namespace

void pause_game() {
    const counters saved = keep();
    sys_clear_keybuf();  // the P that opened the pause must not end it
    for (int y = 0; y < screen_h; ++y)
        for (int x = (y & 1); x < screen_w; x += 2) putpixel(swap_screen, x, y, 0);
    textprintf_ex(swap_screen, game_font(def), screen_w / 2 - 90, screen_h / 2, makecol(255, 255, 255), -1,
                  "Game Pause");
    blit_to_screen();
    pause_music();
    sys_readkey();
    put_back(saved);
    resume_music();
}

void esc_screen() {
    const counters saved = keep();
    pause_music();
    textprintf_ex(sys_screen(), game_font(def), screen_w / 2 - 30, screen_h / 2, makecol(255, 255, 255), -1,
                  "Quit: Y/N");
    for (;;) {
        if (key[KEY_Y]) {
            stop_music();
            hand_over(handover::exit_game);
        }
        if (key[KEY_N]) break;
        sys_idle();
    }
    resume_music();
    put_back(saved);
}
