/*
 * Turns the state in player1 into a list of rectangles, then paints that list. bar_layout fills
 * the list through add_text and add_icon, which both take their slot from add, and draws nothing
 * itself, so the bar's extent can be asked for without a picture. draw_score lays the bar out
 * afresh on each call and picks the drawing routine from what the piece holds.
 */
#include "render/status.h"

#include <allegro.h>

#include <cstdio>

#include "core/data.h"
#include "core/state.h"
#include "render/scene.h"

namespace {

void icon(int id, int x, int y) {
    if (RLE_SPRITE* s = dat_rle(tiles, id)) draw_rle_sprite(swap_screen, s, x, y);
}

// Hands out the next slot, cleared, and raises n. On a full table n stays as it is, so the count
// bar_layout returns never passes the array's end.
bar_piece& add(bar_piece (&out)[bar_pieces_max], int& n) {
    static bar_piece spare;  // a bar never holds more pieces than the table; past it, dropped
    if (n >= bar_pieces_max) return spare = bar_piece{};
    out[n] = bar_piece{};
    return out[n++];
}

void add_text(bar_piece (&out)[bar_pieces_max], int& n, FONT* f, int x, int y, const char* fmt, int a,
              int b = 0) {
    bar_piece& p = add(out, n);
    std::snprintf(p.text, sizeof p.text, fmt, a, b);
    p.x = x;
    p.y = y;
    // The size is measured on the finished text with f, so it fits only while draw_score writes
    // with the same font.
    p.w = text_length(f, p.text);
    p.h = text_height(f);
}

void add_icon(bar_piece (&out)[bar_pieces_max], int& n, int id, int x, int y, int w = cell_pixels,
              int h = cell_pixels) {
    bar_piece& p = add(out, n);
    p.id = id;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
}

// color_map is the library's global, so the caller's table is put back at the end. With no table
// at all the picture is drawn solid even before the item is taken.
void draw_jump_item(int x, int y) {
    RLE_SPRITE* jump = dat_rle(tiles, tile::jump_item);
    if (!jump) return;
    COLOR_MAP* const old_map = color_map;
    if (trans_table) color_map = trans_table;
    if (player1.max_jump == max_jump_normal && color_map) {
        // Not taken yet: shown faded through the translucency table.
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        draw_trans_rle_sprite(swap_screen, jump, x, y);
        solid_mode();
    } else {
        draw_rle_sprite(swap_screen, jump, x, y);
    }
    color_map = old_map;
}

}  // namespace

// Drawn in this order, later pieces over earlier ones.
int bar_layout(bar_piece (&out)[bar_pieces_max]) {
    FONT* f = game_font(def);
    const bool save_room = player1.room == room_kind::save_room;
    int n = 0;
    add_icon(out, n, tile::extra_life, 10, 5);
    add_text(out, n, f, 42, 5, "%d", player1.lives);
    if (!save_room) add_text(out, n, f, screen_w - 50, 5, "%d", player1.time.load());
    // Energy 3 puts icons at x 92, 124 and 156. With every other piece showing, twelve slots are
    // used, which leaves four for energy.
    for (int i = 1; i <= player1.energy; ++i) add_icon(out, n, tile::energy, 60 + 32 * i, 5);
    add_text(out, n, f, screen_w / 2 - 10, 5, "%d", player1.score);
    if (!save_room) {
        if (player1.gems < player1.gems_needed) add_icon(out, n, star_piece, star_x, 5, star_width, 32);
        else add_icon(out, n, star_piece, screen_w - 220, 5);
        add_text(out, n, f, screen_w - 180, 5, "%d/%d", player1.gems, player1.gems_needed);
    }
    if (player1.save_tokens > 0) {
        add_icon(out, n, tile::save_token, 10, 40);
        add_text(out, n, f, 46, 40, "%d", player1.save_tokens);
    }
    if (player1.switch1 == 1) add_icon(out, n, tile::switch1, 70, 40);
    if (player1.switch2 == 1) add_icon(out, n, tile::switch2, 90, 40);
    if (player1.switch3 == 1) add_icon(out, n, tile::switch3, 110, 40);
    add_icon(out, n, tile::jump_item, 200, 5);
    return n;
}

void draw_score() {
    FONT* f = game_font(def);
    const int white = makecol(255, 255, 255);
    bar_piece pieces[bar_pieces_max];
    const int count = bar_layout(pieces);
    for (int i = 0; i < count; ++i) {
        const bar_piece& p = pieces[i];
        // The text test has to come first: a text piece keeps id 0 and would otherwise be drawn as
        // tile 0.
        if (p.text[0]) {
            textout_ex(swap_screen, f, p.text, p.x, p.y, white, -1);
        } else if (p.id == star_piece) {
            BITMAP* star = dat_bitmap(def, defobj::star);
            if (!star) continue;
            // While gems are missing the star turns (the pulse stretches it); then it stands.
            if (player1.gems < player1.gems_needed) stretch_sprite(swap_screen, star, p.x, p.y, p.w, p.h);
            else draw_sprite(swap_screen, star, p.x, p.y);
        } else if (p.id == tile::jump_item) {
            draw_jump_item(p.x, p.y);
        } else {
            icon(p.id, p.x, p.y);
        }
    }
}
