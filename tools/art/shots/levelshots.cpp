// levelshots: pictures of every built-in level as the game draws it (backdrop, both tile
// layers, enemies, the save room's signs), to judge the art in real levels. Runs in the game folder:
//   kipo_levelshots <output folder>   writes level00.bmp .. level18.bmp
#include <cstdio>
#include <string>

#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "render/scene.h"
#include "render/sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kipo_levelshots <output folder>\n");
        return 2;
    }
    if (init_headless() != 0) return 1;
    RGB* pal = static_cast<RGB*>(def[defobj::palette].dat);
    for (int n = 0; n <= 18; n++) {
        if (load_map_from_file(n) != 0) continue;
        clear_var();
        int w = ax * 32, h = ay * 32;
        if (w <= 0 || h <= 0 || w > 300 * 32 || h > 300 * 32) continue;
        BITMAP* big = create_bitmap_ex(8, w, h);
        CAMERA keep = mapc;
        for (int sy = 0; sy < h; sy += 480)
            for (int sx = 0; sx < w; sx += 640) {
                mapc.x = sx + 640 > w ? w - 640 : sx;
                mapc.y = sy + 480 > h ? h - 480 : sy;
                if (mapc.x < 0) mapc.x = 0;
                if (mapc.y < 0) mapc.y = 0;
                draw_screen();
                if (n == levelobj::save_room) draw_save_room();  // its signs, as the game adds them
                blit(swap_screen, big, 0, 0, mapc.x, mapc.y, 640, 480);
            }
        mapc = keep;
        char name[64];
        std::snprintf(name, sizeof name, "/level%02d.bmp", n);
        save_bitmap((std::string(argv[1]) + name).c_str(), big, pal);
        destroy_bitmap(big);
    }
    return 0;
}
