#include "render/scene.h"

#include "core/data.h"
#include "core/sys.h"
#include "render/sprites.h"

void draw_parallax() {
    // A quarter of the camera's speed, wrapping every 2560 camera pixels (640 of the picture).
    int s = (mapc.x % 2560) >> 2;
    // A custom level may start the camera left of the map: the picture's own wrap then
    // covers the strip that the first copy would leave open.
    if (s < 0) s += screen_w;
    BITMAP* back = dat_bitmap(def, background);
    if (!back) {
        // A custom level may name a backdrop that does not exist: an empty sky instead.
        clear(swap_screen);
        return;
    }
    // A custom level may name a smaller picture (the star, a sign): the two copies then leave
    // most of the screen to whatever the last frame drew there, so start from an empty sky.
    if (back->w < screen_w || back->h < screen_h) clear(swap_screen);
    blit(back, swap_screen, 0, 0, -s, 0, screen_w, screen_h);
    blit(back, swap_screen, 0, 0, screen_w - s, 0, screen_w, screen_h);
}

void draw_map(int16_t x, int16_t y, const int32_t (&layer)[layer_size][layer_size]) {
    const int tx = x / cell_pixels, ty = y / cell_pixels;
    const int ox = x & 31, oy = y & 31;
    const int ntiles = dat_count(tiles);
    for (int i = 0; i <= screen_h / cell_pixels; ++i) {
        for (int j = 0; j <= screen_w / cell_pixels; ++j) {
            // Cells beyond the layers read as empty; ids without a tile picture draw nothing.
            const int32_t id = layer_at(layer, ty + i, tx + j, tile::empty);
            if (id <= tile::empty || id >= tile::count || id >= ntiles) continue;
            if (tiles[id].type != DAT_RLE_SPRITE) continue;
            draw_rle_sprite(swap_screen, static_cast<RLE_SPRITE*>(tiles[id].dat), cell_pixels * j - ox,
                            cell_pixels * i - oy);
        }
    }
}

void compose_scene(hero_look look, bool save_room_signs) {
    draw_parallax();
    draw_map(static_cast<int16_t>(mapc.x), static_cast<int16_t>(mapc.y), map);
    if (save_room_signs) draw_save_room();
    if (look == hero_look::shown) draw_player();
    if (look == hero_look::upside_down) draw_player_upside_down();
    draw_enemy();
    draw_map(static_cast<int16_t>(mapc.x), static_cast<int16_t>(mapc.y), mask);
}

void draw_screen() { compose_scene(hero_look::shown, player1.room == room_kind::save_room); }

void blit_to_screen() { sys_present(swap_screen); }

void fade() {
    sys_set_palette(black_palette);
    draw_screen();
    if (FONT* f = dat_font(def, defobj::font))
        textprintf_centre_ex(swap_screen, f, screen_w / 2, screen_h / 2 - 100, 170, -1, "*!* %.31s *!*",
                             the_string);
    blit_to_screen();
    sys_fade_in(static_cast<RGB*>(def[defobj::palette].dat), 1);
}
