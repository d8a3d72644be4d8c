/*
 * Plays the opening walk and the ending, both run by the tick counter: an inner loop takes one
 * step of movement for each tick in cycles, and the outer loop composes a picture when a frame is
 * due, so speed does not depend on drawing. Still texts go straight to the screen, while moving
 * scenes are rebuilt in swap_screen and copied over them. The ending then leads through the high
 * score and the credits to the exit.
 */
#include "screens/intro.h"

#include <allegro.h>

#include <cstdlib>

#include "core/pad.h"
#include "core/rng.h"

#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "core/flow.h"
#include "screens/scores.h"
#include "player/anim.h"
#include "render/scene.h"
#include "render/sprites.h"
#include "screens/credits.h"
#include "screens/keyconf.h"
#include "world/particles.h"

namespace {

const char* const ending_line1 = "Congratulations you completed the game, but that doesn't mean the end of Kipo.";
const char* const ending_line2 = "No his adventures is just about to begin";
const char* const ending_line3 = "!!!";
const char* const ending_title = "*!* The End *!*";
constexpr int max_bursts = 10;

// Reads def without a check, so the datafile must be loaded first.
RGB* game_palette() { return static_cast<RGB*>(def[defobj::palette].dat); }

void rest_times(int n, int ms) {
    for (int i = 0; i < n; ++i) sys_rest(ms);
}

// Nothing is due: sleep to the next frame (real) or let virtual time pass (headless). The
// frames of the walks and the fireworks are composed only when one is due (at most 60 a
// second) and once more at the end, so the last step is what stays on the screen.
void idle_if_nothing_due() {
    if (cycles <= 0) sys_wait_frame();
}

void studio_texts(BITMAP* bmp, int colour) {
    textprintf_ex(bmp, game_font(def), screen_w / 2 - 100, 50, colour, -1, "Quorvel");
    textprintf_ex(bmp, game_font(def), screen_w / 2 - 60, 100, colour, -1, "Presents");
}

}  // namespace

// Two walks with a pause between them. Every path returns 0, and a skip leaves player1.x and
// walking as they stood, so play must set the hero up again.
int prolog() {
    player1.x = -150;
    player1.y = screen_h / 2 - 20;
    sys_fade_out(64);
    studio_texts(sys_screen(), 200);  // a raw palette index: the palette is black until the fade
    sys_fade_in(game_palette(), 1);

    const int white = makecol(255, 255, 255);
    // Drops the ticks gathered during the fade; otherwise the hero would jump ahead by that many
    // steps at once.
    cycles = 0;
    bool done = false;
    while (!done) {
        while (cycles > 0 && !done) {
            pad_tick(pad_use::menu);  // a pad press skips as a key does
            player1.walking = 1;
            anim_char();
            // From -150 to 283 on the 640-wide picture: 433 steps, then one more tick to set done.
            if (player1.x < screen_w / 2 - 37)
                ++player1.x;
            else
                done = true;
            // Leaves the whole intro, the second walk included.
            if (sys_keypressed()) return 0;
            --cycles;
        }
        if (sys_screen_due() || done) {
            clear(swap_screen);
            studio_texts(swap_screen, white);
            draw_player();
            blit_to_screen();
        }
        if (!done) idle_if_nothing_due();
    }

    rest_times(5, 100);
    // Written over the last frame on the screen itself; the first clear and copy of the second
    // walk remove it.
    textprintf_ex(sys_screen(), game_font(def), screen_w / 2 - 51, screen_h / 2 - 55, white, -1, "KIPO");
    rest_times(16, 100);

    cycles = 0;
    done = false;
    for (;;) {
        // Tested at the top so that the final position is drawn before the rest.
        if (done) {
            rest_times(3, 100);
            return 0;
        }
        while (cycles > 0 && !done) {
            pad_tick(pad_use::menu);  // a pad press skips as a key does
            player1.walking = 1;
            anim_char();
            ++player1.x;
            // Equality is enough because x grows by one from 283 and must meet 576.
            if (player1.x == screen_w - 64) {
                player1.walking = 0;
                done = true;
            }
            if (key[KEY_ESC]) return 0;
            --cycles;
        }
        if (sys_screen_due() || done) {
            clear(swap_screen);
            draw_player();
            blit_to_screen();
        }
        if (!done) idle_if_nothing_due();
    }
}

void epilog() {
    // A press left over from play would end the fireworks at their first tick.
    sys_clear_keybuf();
    clear(sys_screen());
    sys_set_palette(game_palette());

    touch_type(10, 30, ending_line1);
    sys_rest(1000);
    touch_type(10, 45, ending_line2);
    sys_rest(500);
    // The second line has 40 characters of 8 pixels from x 10, so it ends at 330, just before
    // this.
    touch_type(335, 45, ending_line3);
    rest_times(2, 1000);

    const int white = makecol(255, 255, 255);
    textprintf_ex(sys_screen(), game_font(def), screen_w / 2 - 75, screen_h / 2, white, -1, "%s",
                  ending_title);

    BITMAP* hero = dat_bitmap(player, 0);
    cycles = 0;
    bool seen = false;
    while (!seen) {
        while (cycles > 0) {
            pad_tick(pad_use::menu);
            // One new burst a tick until ten exist. Counting up first makes slot 1 the first used,
            // where draw_all_particles starts.
            if (numberofparticles < max_bursts) {
                ++numberofparticles;
                // y takes the first random number and x the second; swapping them would move the
                // bursts of a given sequence.
                const int y = game_rand() % screen_h;
                const int x = game_rand() % screen_w;
                create_particle(particle[numberofparticles], x, y);
            }
            update_all_particles();
            if (sys_keypressed()) seen = true;
            --cycles;
        }
        if (sys_screen_due() || seen) {
            clear(swap_screen);
            // The typed lines went to the screen alone, so each frame must write them again.
            textprintf_ex(swap_screen, font, 10, 30, white, -1, "%s", ending_line1);
            textprintf_ex(swap_screen, font, 10, 45, white, -1, "%s", ending_line2);
            textprintf_ex(swap_screen, font, 335, 45, white, -1, "%s", ending_line3);
            textprintf_ex(swap_screen, game_font(def), screen_w / 2 - 75, screen_h / 2, white, -1, "%s",
                          ending_title);
            if (hero) draw_sprite(swap_screen, hero, screen_w / 2, screen_h - 70);
            draw_all_particles();
            blit_to_screen();
        }
        if (!seen) idle_if_nothing_due();
    }

    check_highscore(numberoflevels, swap_screen, def);
    sys_set_palette(game_palette());
    show_credits(swap_screen, def);
    hand_over(handover::exit_game);
}
