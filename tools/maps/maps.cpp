// kipo_maps: pictures of the built-in levels for review. For each levels object a map of the
// whole level as the game draws it (half size), with the hero's way through its proof drawn
// over it (a dot every 10 ticks, brighter in the air) and the start marked; then a contact
// sheet of every level at one eighth, each with its name, backdrop, time limit and proof time.
// Runs in the game folder:  kipo_maps <output folder> <source folder>
#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "replay.h"
#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "render/scene.h"

namespace {

const char* const source_names[levelobj::count] = {
    "level01", "level02", "level03", "level04", "level05", "level06", "level07",
    "level08", "level09", "level10", "level11", "backdrop", "saveroom", "bonus1",
    "bonus2",  "bonus3",  "bonus4",  "bonus5",  "bonus6",
};

struct trace_point {
    int32_t x, y;
    bool air;
};

// The whole level, drawn one screen at a time as the camera would show it, without the hero.
BITMAP* draw_whole_level() {
    const int w = ax * cell_pixels, h = ay * cell_pixels;
    BITMAP* big = create_bitmap_ex(8, std::max(w, screen_w), std::max(h, screen_h));
    if (!big) return nullptr;
    const CAMERA keep = mapc;
    const int32_t hero_x = player1.x;
    player1.x = -1000;  // off every view
    for (int sy = 0; sy < h; sy += screen_h)
        for (int sx = 0; sx < w; sx += screen_w) {
            mapc.x = std::max(0, std::min(sx, w - screen_w));
            mapc.y = std::max(0, std::min(sy, h - screen_h));
            draw_screen();
            blit(swap_screen, big, 0, 0, mapc.x, mapc.y, screen_w, screen_h);
        }
    mapc = keep;
    player1.x = hero_x;
    return big;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kipo_maps <output folder> <source folder>\n");
        return 2;
    }
    const std::string out = argv[1], source = argv[2];
    if (!replay_init()) {
        std::fprintf(stderr, "kipo_maps: the data files did not load\n");
        return 1;
    }
    RGB* pal = static_cast<RGB*>(def[defobj::palette].dat);
    set_palette(pal);
    const int white = makecol(255, 255, 255), yellow = makecol(255, 230, 0), red = makecol(230, 0, 0),
              black = makecol(0, 0, 0);
    FONT* f = game_font(def);

    constexpr int sheet_scale = 8, cols = 4, cell_w = 360, cell_h = 200;
    const int rows = (levelobj::count + cols - 1) / cols;
    BITMAP* sheet = create_bitmap_ex(8, cols * cell_w, rows * cell_h);
    clear_to_color(sheet, black);

    for (int n = 0; n < levelobj::count; ++n) {
        if (load_map_from_file(n) != 0) continue;
        clear_var();
        BITMAP* big = draw_whole_level();
        if (!big) continue;
        const int32_t start_x = mapc.x + player1.x, start_y = mapc.y + player1.y;
        const int32_t limit = player1.time_limit, backdrop = background;

        // The proof's way, replayed on a fresh load (the map above shows the untouched level).
        std::vector<trace_point> trace;
        std::vector<replay_step> steps;
        std::string error;
        long ticks = -1;
        bool passed = false;
        if (level_object_of(source_names[n]) == n &&
            read_script_file(solution_path(source, source_names[n]), steps, error)) {
            long k = 0;
            const replay_result r = replay_object(n, steps, [&] {
                if (k++ % 10 == 0)
                    trace.push_back({mapc.x + player1.x + 16, mapc.y + player1.y + 20, player1.jump_state != 0});
            });
            ticks = r.ticks;
            passed = r.passed;
        }
        for (const trace_point& p : trace) circlefill(big, p.x, p.y, 3, p.air ? yellow : white);
        rect(big, start_x, start_y, start_x + 31, start_y + 39, red);

        BITMAP* half = create_bitmap_ex(8, big->w / 2, big->h / 2);
        stretch_blit(big, half, 0, 0, big->w, big->h, 0, 0, half->w, half->h);
        save_bitmap((out + "/" + source_names[n] + ".bmp").c_str(), half, pal);

        const int cx = (n % cols) * cell_w, cy = (n / cols) * cell_h;
        const int sw = std::min(cell_w - 8, big->w / sheet_scale), sh = std::min(cell_h - 40, big->h / sheet_scale);
        stretch_blit(big, sheet, 0, 0, sw * sheet_scale, sh * sheet_scale, cx + 4, cy + 36, sw, sh);
        char label[96];
        std::snprintf(label, sizeof label, "%s  bg %d", source_names[n], int(backdrop));
        textout_ex(sheet, f, label, cx + 4, cy + 2, white, -1);
        if (ticks >= 0) {
            std::snprintf(label, sizeof label, "%lds / %ds %s", ticks / 200, int(limit), passed ? "" : "FAILS");
            textout_ex(sheet, font, label, cx + 4, cy + 24, passed ? white : red, -1);
        }
        destroy_bitmap(half);
        destroy_bitmap(big);
    }
    save_bitmap((out + "/contact.bmp").c_str(), sheet, pal);
    destroy_bitmap(sheet);
    return 0;
}
