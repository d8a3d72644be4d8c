// The keyboard pass of play: walk steps, jump build-up, then the action keys.
// Keys are read as held (level tests), not as presses.
#include "game/keys.h"

#include <allegro.h>

#include "game/stages.h"
#include "core/state.h"
#include "core/sys.h"
#include "game/progress.h"
#include "persist/savegame.h"
#include "player/walk.h"
#include "screens/pause.h"
#include "screens/screenshot.h"
#include "sound/sound.h"

void keys() {
    player1.walking = 0;

    // The walk and jump keys act only while the key buffer holds an unread press. Play never
    // reads the buffer, so after the first press this stays true until a screen empties it.
    if (sys_keypressed()) {
        if (key_held(p1_key.right)) {
            player1.direction = 0;
            moving();
        }
        if (key_held(p1_key.left)) {
            player1.direction = 1;
            moving();
        }
        if (key_held(p1_key.jump) && player1.jump_height < player1.max_jump &&
            player1.jump_state != 2) {
            player1.jump_height += 3;
            player1.jump_state = 1;
        }
    }

    // Only the first action key that applies acts in one tick.
    if (key_held(KEY_PRTSCR)) {
        take_screenshot();
    } else if (key_held(KEY_P)) {
        pause_game();
    } else if (key_held(KEY_S) && player1.room == room_kind::save_room && player1.save_tokens == 3) {
        play_sound(snd::saving);
        save_game(numberoflevels);
    } else if (key_held(KEY_L) && player1.room == room_kind::save_room) {
        if (go_to_level(numberoflevels) == 0) {
            stop_music();
            enter(stage::play);
        }
    }

    if (key_held(KEY_C)) next_level();
    if (key_held(KEY_ESC)) esc_screen();
}
