// The menu's backdrop as the player sees it: the game's name as a logo of scenery tiles, clear
// of every text shown over the backdrop (the menu and its options, the high-score table, the
// key prompts, the credits window and the version label), and each of those texts reading
// at a contrast of 3:1 or more in at least 95 % of its pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "contrast.h"
#include "content_replay.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "persist/hiscore.h"
#include "render/scene.h"
#include "screens/credits.h"
#include "screens/menu.h"

namespace {

struct shown_text {
    std::string text;
    int x, y;
    int colour;        // palette index
    bool small = false;  // in the library's font (the version label), not the game's
};

// The menu scene as the menu draws it (draw_screen), and the backdrop picture alone.
struct menu_scene {
    BITMAP* scene = nullptr;
    BITMAP* picture = nullptr;
    RGB* pal = nullptr;

    menu_scene() {
        if (!replay_init()) return;
        std::memset(map, 0, sizeof map);
        std::memset(mask, 0, sizeof mask);
        if (load_map_from_file(levelobj::menu_backdrop) != 0) return;
        clear_var();
        player1.frame = 1;
        pal = static_cast<RGB*>(def[defobj::palette].dat);
        sys_set_palette(pal);
        scene = create_bitmap_ex(8, screen_w, screen_h);
        picture = create_bitmap_ex(8, screen_w, screen_h);
        draw_parallax();
        blit(swap_screen, picture, 0, 0, 0, 0, screen_w, screen_h);
        draw_screen();
        blit(swap_screen, scene, 0, 0, 0, 0, screen_w, screen_h);
    }
    ~menu_scene() {
        if (scene) destroy_bitmap(scene);
        if (picture) destroy_bitmap(picture);
    }
    bool ready() const { return scene && picture; }
    // A pixel the level's tiles, the hero or an enemy drew over the backdrop picture.
    bool cast(int x, int y) const { return scene->line[y][x] != picture->line[y][x]; }
};

// Every text that is drawn over the menu backdrop, where it is drawn.
std::vector<shown_text> texts_over_the_backdrop() {
    const int white = makecol(255, 255, 255), magenta = makecol(255, 0, 255);
    std::vector<shown_text> out;
    for (const MENU_ITEM& item : main_menu) out.push_back({item.text, item.x, item.y, white});
    for (const MENU_ITEM& item : option_menu) out.push_back({item.text, item.x, item.y, white});
    out.push_back({"Fullscreen: off", option_menu[2].x, option_menu[2].y, white});
    out.push_back({"v1.1", screen_w - 35, screen_h - 15, white, true});
    out.push_back({"Name", 100, 80, magenta});
    out.push_back({"Level", 350, 80, magenta});
    out.push_back({"Points", 460, 80, magenta});
    // the table of a first run (the one in memory is put back)
    HIGHSCORE_ENTRY kept[7];
    std::memcpy(kept, highscore, sizeof kept);
    set_default_highscore();
    for (const HIGHSCORE_ENTRY& row : highscore) {
        out.push_back({row.name, row.x, row.y, white});
        out.push_back({std::to_string(row.level), row.x + 270, row.y, white});
        out.push_back({std::to_string(row.points), row.x + 370, row.y, white});
    }
    std::memcpy(highscore, kept, sizeof kept);
    out.push_back({"Press key", screen_w / 2 - 80, screen_h / 2 - 40, white});
    for (const char* which : {"Left", "Right", "Jump"}) out.push_back({which, screen_w / 2 - 50, screen_h / 2, white});
    return out;
}

FONT* font_of(const shown_text& t) { return t.small ? font : game_font(def); }

// The credits window: rows 160 to 359, from the leftmost row's x to the widest row's end.
void credits_window(int& x1, int& x2) {
    x1 = screen_w, x2 = 0;
    for (const CREDIT_LINE& row : credits) {
        x1 = std::min<int>(x1, row.x);
        x2 = std::max<int>(x2, row.x + text_length(game_font(def), row.text) - 1);
    }
}

int cast_pixels_in(const menu_scene& m, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = std::max(0, y1); y <= std::min(screen_h - 1, y2); ++y)
        for (int x = std::max(0, x1); x <= std::min(screen_w - 1, x2); ++x) n += m.cast(x, y);
    return n;
}

// Share of a text's glyph pixels, drawn at (x, y), that stand out at 3:1 from the scene below;
// only rows y_min..y_max count (the credits window clips its rows).
struct reading {
    int pixels = 0, readable = 0;
};
reading read_text(const menu_scene& m, FONT* f, const std::string& text, int x, int y, int colour,
                  int y_min = 0, int y_max = 479) {
    using contrast_measure::contrast;
    BITMAP* glyphs = create_bitmap_ex(8, screen_w, screen_h);
    clear_to_color(glyphs, 0);
    textout_ex(glyphs, f, text.c_str(), x, y, 1, -1);
    reading r;
    for (int py = std::max(0, y_min); py <= std::min(screen_h - 1, y_max); ++py)
        for (int px = 0; px < screen_w; ++px)
            if (glyphs->line[py][px]) {
                ++r.pixels;
                r.readable += contrast(m.pal[colour], m.pal[m.scene->line[py][px]]) >= 3.0;
            }
    destroy_bitmap(glyphs);
    return r;
}

}  // namespace

TEST(menu_look, nothing_of_the_backdrop_level_runs_through_a_text) {
    menu_scene m;
    ASSERT_TRUE(m.ready());
    for (const shown_text& t : texts_over_the_backdrop()) {
        FONT* f = font_of(t);
        const int w = text_length(f, t.text.c_str()), h = text_height(f);
        EXPECT_EQ(cast_pixels_in(m, t.x - 1, t.y - 1, t.x + w, t.y + h), 0) << "\"" << t.text << "\"";
    }
    // the menu's marker beside every item, and the volume dots of the options
    for (const MENU_ITEM& item : main_menu) EXPECT_EQ(cast_pixels_in(m, item.x - 30, item.y + 8, item.x - 7, item.y + 23), 0) << item.text;
    for (const MENU_ITEM& item : option_menu) EXPECT_EQ(cast_pixels_in(m, item.x - 30, item.y + 8, item.x - 7, item.y + 23), 0) << item.text;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(cast_pixels_in(m, option_menu[i].x + 95, option_menu[i].y + 5, option_menu[i].x + 185, option_menu[i].y + 25), 0);
    int x1, x2;
    credits_window(x1, x2);
    EXPECT_EQ(cast_pixels_in(m, x1, 160, x2, 359), 0) << "the credits window";
}

TEST(menu_look, every_text_reads_at_3_to_1_over_the_backdrop) {
    menu_scene m;
    ASSERT_TRUE(m.ready());
    for (const shown_text& t : texts_over_the_backdrop()) {
        const reading r = read_text(m, font_of(t), t.text, t.x, t.y, t.colour);
        ASSERT_GT(r.pixels, 0) << t.text;
        EXPECT_GE(r.readable, r.pixels * 95 / 100) << "\"" << t.text << "\": " << r.readable << " of " << r.pixels;
    }
    // every credits row at every height it rolls through the window
    const int white = makecol(255, 255, 255);
    FONT* f = game_font(def);
    for (const CREDIT_LINE& row : credits) {
        reading all;
        for (int y = 160 - text_height(f); y <= 359; ++y) {
            const reading r = read_text(m, f, row.text, row.x, y, white, 160, 359);
            all.pixels += r.pixels;
            all.readable += r.readable;
        }
        EXPECT_GE(all.readable, all.pixels * 95 / 100) << row.text;
    }
}

// The game's name stands below the texts as a logo: four letters, each a group of scenery
// tiles (touching at sides or corners) three cells high, side by side with a free column
// between them.
TEST(menu_look, the_logo_is_four_letters_of_scenery_tiles_below_the_texts) {
    menu_scene m;
    ASSERT_TRUE(m.ready());
    const int first_row = (360 + mapc.y + 31) / 32, rows = (screen_h + mapc.y + 31) / 32 - first_row;
    const int col0 = mapc.x / 32, cols = screen_w / 32;
    auto logo_cell = [&](int r, int c) {
        if (r < 0 || c < 0 || r >= rows || c >= cols) return false;
        const int32_t back = map[first_row + r][col0 + c], front = mask[first_row + r][col0 + c];
        auto scenery = [](int32_t id) { return id >= 100 && id <= 186; };
        return scenery(back) || scenery(front);
    };
    std::vector<std::vector<int>> group(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(cols), -1));
    struct letter {
        int c1, c2, r1, r2;
    };
    std::vector<letter> letters;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (!logo_cell(r, c) || group[r][c] >= 0) continue;
            letter l{c, c, r, r};
            std::vector<std::pair<int, int>> todo{{r, c}};
            group[r][c] = static_cast<int>(letters.size());
            while (!todo.empty()) {
                auto [rr, cc] = todo.back();
                todo.pop_back();
                l.c1 = std::min(l.c1, cc), l.c2 = std::max(l.c2, cc), l.r1 = std::min(l.r1, rr), l.r2 = std::max(l.r2, rr);
                const int dr[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dc[8] = {0, 0, 1, -1, 1, -1, 1, -1};
                for (int k = 0; k < 8; ++k) {
                    const int nr = rr + dr[k], nc = cc + dc[k];
                    if (logo_cell(nr, nc) && group[nr][nc] < 0) {
                        group[nr][nc] = group[r][c];
                        todo.push_back({nr, nc});
                    }
                }
            }
            letters.push_back(l);
        }
    ASSERT_EQ(letters.size(), 4u) << "K, I, P and O";
    for (size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letters[i].r2 - letters[i].r1 + 1, 3) << "letter " << i;
        if (i > 0) {
            EXPECT_GT(letters[i].c1, letters[i - 1].c2 + 1) << "letters " << i - 1 << " and " << i;
        }
    }
    // and it shows: most of its cells are drawn over the backdrop
    int drawn = 0;
    for (const letter& l : letters)
        drawn += cast_pixels_in(m, (col0 + l.c1) * 32 - mapc.x, (first_row + l.r1) * 32 - mapc.y,
                                (col0 + l.c2 + 1) * 32 - 1 - mapc.x, (first_row + l.r2 + 1) * 32 - 1 - mapc.y);
    EXPECT_GT(drawn, 4 * 3 * 32 * 32 / 2);
}
