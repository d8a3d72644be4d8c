#include "render/status.h"

#include <allegro.h>

#include "core/data.h"
#include "core/state.h"
#include "render/scene.h"

namespace {

void icon(int id, int x, int y) {
    if (RLE_SPRITE* s = dat_rle(tiles, id)) draw_rle_sprite(swap_screen, s, x, y);
}

}  // namespace

void draw_score() {
    FONT* f = game_font(def);
    const int white = makecol(255, 255, 255);
    const bool save_room = player1.room == room_kind::save_room;

    icon(tile::extra_life, 10, 5);
    textprintf_ex(swap_screen, f, 42, 5, white, -1, "%d", player1.lives);
    if (!save_room) textprintf_ex(swap_screen, f, screen_w - 50, 5, white, -1, "%d", player1.time.load());
    for (int i = 1; i <= player1.energy; ++i) icon(tile::energy, 60 + 32 * i, 5);
    textprintf_ex(swap_screen, f, screen_w / 2 - 10, 5, white, -1, "%d", player1.score);

    if (!save_room) {
        if (BITMAP* star = dat_bitmap(def, defobj::star)) {
            if (player1.gems < player1.gems_needed)
                stretch_sprite(swap_screen, star, star_x, 5, star_width, 32);
            else
                draw_sprite(swap_screen, star, screen_w - 220, 5);
        }
        textprintf_ex(swap_screen, f, screen_w - 180, 5, white, -1, "%d/%d", player1.gems, player1.gems_needed);
    }

    if (player1.save_tokens > 0) {
        icon(tile::save_token, 10, 40);
        textprintf_ex(swap_screen, f, 46, 40, white, -1, "%d", player1.save_tokens);
    }
    if (player1.switch1 == 1) icon(tile::switch1, 70, 40);
    if (player1.switch2 == 1) icon(tile::switch2, 90, 40);
    if (player1.switch3 == 1) icon(tile::switch3, 110, 40);

    RLE_SPRITE* jump = dat_rle(tiles, tile::jump_item);
    if (!jump) return;
    COLOR_MAP* const old_map = color_map;
    if (trans_table) color_map = trans_table;
    if (player1.max_jump == max_jump_normal && color_map) {
        // Not taken yet: shown faded through the translucency table.
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        draw_trans_rle_sprite(swap_screen, jump, 200, 5);
        solid_mode();
    } else {
        draw_rle_sprite(swap_screen, jump, 200, 5);
    }
    color_map = old_map;
}
