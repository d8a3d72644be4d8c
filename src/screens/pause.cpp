#include "screens/pause.h"

#include <allegro.h>

#include "core/data.h"
#include "core/keytable.h"
#include "core/pad.h"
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

// Play after the screen as before it: the walk and jump keys act only while the key buffer holds
// a press, and the screen has read or emptied it (a held walk key or Alt, which never reaches
// the buffer, would do nothing until some other key went down). One press is left there, as
// the start of a custom level leaves one.
void keep_play_keys() {
    if (!sys_keypressed()) sys_simulate_keypress(p1_key.jump << 8);
}

// Wait for a press in the key buffer, a pad press counting as one.
int wait_press() {
    PAD_RECORD pad;
    if (!pad_sample(pad)) return sys_readkey();
    while (!sys_keypressed()) {
        pad_tick(pad_use::play);
        if (!sys_keypressed()) sys_idle();
    }
    return sys_readkey();
}

}  // namespace

void pause_game() {
    const counters saved = keep();
    sys_clear_keybuf();  // the P that opened the pause must not end it
    key_release(KEY_P);  // nor, held on, open it again
    for (int y = 0; y < screen_h; ++y)
        for (int x = (y & 1); x < screen_w; x += 2) putpixel(swap_screen, x, y, 0);
    textprintf_ex(swap_screen, game_font(def), screen_w / 2 - 90, screen_h / 2, makecol(255, 255, 255), -1,
                  "Game Pause");
    blit_to_screen();
    pause_music();
    // The key that ends the pause is still down for many ticks (P would open it again at once):
    // it counts again only once it has been let go.
    key_release(wait_press() >> 8);
    keep_play_keys();
    put_back(saved);
    resume_music();
}

void esc_screen() {
    const counters saved = keep();
    pause_music();
    textprintf_ex(sys_screen(), game_font(def), screen_w / 2 - 30, screen_h / 2, makecol(255, 255, 255), -1,
                  "Quit: Y/N");
    key_release(KEY_ESC);  // the Escape that opened the prompt, held on, must not open it again
    for (;;) {
        pad_tick(pad_use::prompt);
        if (key[KEY_Y]) {
            stop_music();
            hand_over(handover::exit_game);
        }
        if (key[KEY_N]) break;
        sys_idle();
    }
    key_release(KEY_N);
    keep_play_keys();
    resume_music();
    put_back(saved);
}
