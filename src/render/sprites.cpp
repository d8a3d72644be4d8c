// The hero, the enemies, the bursts and the save room's signs, drawn into the back buffer.
#include "render/sprites.h"

#include "core/data.h"
#include "persist/savegame.h"
#include "player/anim.h"
#include "world/enemy.h"

void draw_player() {
    // A short or foreign player datafile gives no picture, and nothing is drawn.
    BITMAP* pose = dat_bitmap(player, player_pose());
    if (!swap_screen || !pose) return;
    // Both images face right; facing left mirrors them.
    if (player1.direction == 0)
        draw_sprite(swap_screen, pose, player1.x, player1.y);
    else if (player1.direction == 1)
        draw_sprite_h_flip(swap_screen, pose, player1.x, player1.y);
}

void draw_player_upside_down() {
    if (BITMAP* hero = dat_bitmap(player, 1); hero && swap_screen)
        draw_sprite_v_flip(swap_screen, hero, player1.x, player1.y);
}

void draw_enemy() {
    if (!swap_screen) return;
    const int n = enemies_in_play();
    for (int i = 0; i < n; ++i) {
        const ENEMY& e = enemies[i];
        // A level file names the kind; a kind the player datafile has no images for is
        // not drawn rather than read past the datafile's end.
        BITMAP* img = dat_bitmap(player, int64_t{e.sprite} * 2 + (e.frame <= 20 ? 0 : 1));
        if (!img) continue;
        const int64_t sx = int64_t{e.x} - mapc.x;
        const int64_t sy = int64_t{e.y} + e.y_offset - mapc.y;
        // Wholly outside the back buffer: the library would clip it all away, and such
        // positions may be too large for its own arithmetic.
        if (sx >= swap_screen->w || sy >= swap_screen->h || sx + img->w <= 0 || sy + img->h <= 0)
            continue;
        if (e.direction == 0)
            draw_sprite(swap_screen, img, static_cast<int>(sx), static_cast<int>(sy));
        else
            draw_sprite_h_flip(swap_screen, img, static_cast<int>(sx), static_cast<int>(sy));
    }
}

void draw_particle(PARTICLE& p, BITMAP* bmp, DATAFILE* dat) {
    BITMAP* spark = dat_bitmap(dat, defobj::spark);
    if (!bmp || !spark) return;
    for (const SPARK& s : p.sparks) draw_sprite(bmp, spark, fixtoi(s.x), fixtoi(s.y));
}

void draw_all_particles() {
    for (int i = 1; i <= numberofparticles && i < max_particles; ++i)
        draw_particle(particle[i], swap_screen, def);
}

void draw_save_room() {
    if (!swap_screen) return;
    BITMAP* sign = dat_bitmap(def, defobj::save_sign);
    const int white = makecol(255, 255, 255);
    for (int i = 0; i < 3; ++i) {
        const SAVE_POINT& p = save_points[i];
        if (sign) draw_sprite(swap_screen, sign, p.sign_x, p.sign_y);
        textprintf_ex(swap_screen, font, p.number_x, p.number_y, white, -1, "%.2d", get_save(i + 1));
    }
}
