// Walk-cycle counters and the hero's two poses.
#include "player/anim.h"

#include "core/state.h"
#include "world/enemy.h"

void anim_char() {
    if (player1.walking == 1) {
        player1.frame = static_cast<int16_t>(player1.frame + 1);  // a 16-bit field
        // Frames cycle 1 to 39; 40 is never left stored.
        if (player1.frame == 40) player1.frame = 1;
    }
    const int n = enemies_in_play();
    for (int i = 0; i < n; ++i) {
        if (++enemies[i].frame == 40) enemies[i].frame = 1;
    }
}

int player_pose() {
    if (player1.jump_state != 0) return 1;
    // While walking, frames 1 to 20 show pose 0 and 21 to 39 pose 1.
    return player1.walking != 0 && player1.frame >= 21 ? 1 : 0;
}
