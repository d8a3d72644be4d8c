#include "screens/keyconf.h"

#include <allegro.h>

#include "core/keytable.h"
#include "core/padmap.h"
#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "player/gravity.h"
#include "render/scene.h"

namespace {

void prompt(const char* which) {
    FONT* f = game_font(def);
    const int white = makecol(255, 255, 255);
    draw_screen();
    textprintf_ex(swap_screen, f, screen_w / 2 - 80, screen_h / 2 - 40, white, -1, "Press key");
    textprintf_ex(swap_screen, f, screen_w / 2 - 50, screen_h / 2, white, -1, "%s", which);
    blit_to_screen();
}

int wait_key() {
    int k;
    while ((k = scan_keys()) < 0) sys_idle();
    return k;
}

}  // namespace

int scan_keys() {
    // The whole table: the modifiers (Alt, the default jump key among them) lie above 114.
    int found = -1;
    for (int i = 0; i < KEY_MAX; ++i)
        if (key[i]) found = i;
    return found;
}

void define_keys() {
    pad_forget();  // keys only: what the pad holds is not taken as a key to bind
    key_release(KEY_ENTER);  // the Enter that chose "Set Controls"

    prompt("Left");
    p1_key.left = wait_key();
    player1.direction = 1;
    key_release(p1_key.left);

    prompt("Right");
    p1_key.right = wait_key();
    player1.direction = 0;
    key_release(p1_key.right);

    prompt("Jump");
    p1_key.jump = wait_key();
    sys_clear_keybuf();

    // The hero jumps once to confirm, at game speed.
    player1.jump_state = 1;
    player1.jump_height = 50;
    cycles = 0;
    for (;;) {
        while (cycles > 0) {
            gravity();
            --cycles;
        }
        // A hero with no ground under it would fall for ever; below the screen it is gone anyway.
        const bool over = player1.jump_state == 0 || player1.y >= screen_h;
        if (sys_screen_due() || over) {  // at most 60 frames a second, and the landing
            draw_screen();
            blit_to_screen();
        }
        if (over) return;
        sys_idle();
    }
}

void touch_type(int x, int y, const char* text) {
    const int white = makecol(255, 255, 255);
    for (const char* c = text; *c; ++c) {
        textprintf_ex(sys_screen(), font, x, y, white, -1, "%c", *c);
        x += 8;
        sys_rest(150);
    }
}
