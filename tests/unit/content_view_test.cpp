// What the player sees while each level is played as its proof plays it: the status bar has
// no panel, so the levels keep it readable. No item, switch, token, exit or sign passes under
// a piece the bar draws, and the bar's numbers stand at 3:1 luminance contrast against the
// scene behind them in at least 95 % of their pixels, frame after frame.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"
#include "contrast.h"
#include "game/startup.h"
#include "core/state.h"
#include "level/level.h"
#include "render/scene.h"
#include "render/status.h"

namespace {

const std::string source_dir = KIPO_SOURCE_DIR;

constexpr int32_t sign_right = 123, sign_left = 124;
constexpr int32_t sign_gems_open_door = 114, sign_hold_to_jump_high = 115;  // pictograms

// Tiles a player reads or goes for: items, switches, tokens, the exit, and the signs.
bool must_stay_clear(int32_t id) {
    return (id >= tile::item_first && id <= tile::exit_open) || id == sign_right || id == sign_left ||
           id == sign_gems_open_door || id == sign_hold_to_jump_high;
}

bool meets(int ax0, int ay0, int aw, int ah, const bar_piece& b) {
    return ax0 < b.x + b.w && b.x < ax0 + aw && ay0 < b.y + b.h && b.y < ay0 + ah;
}

// The palette the game plays in, for the time of a test.
struct game_palette {
    PALETTE old;
    game_palette() {
        get_palette(old);
        set_palette(static_cast<RGB*>(def[defobj::palette].dat));
    }
    ~game_palette() { set_palette(old); }
};

struct view_watch {
    int ticks = 0;
    // Each tile that passed under the bar: its first frame there and how many frames.
    struct clash {
        int32_t row, col, id;
        int first_tick;
        long frames;
        std::string piece;
        int hero_x, hero_y;
    };
    std::vector<clash> clashes;
    long clash_count = 0;
    // The worst frame of the contrast measure.
    double worst_share = 1.0;
    int worst_tick = -1;
    long text_pixels = 0;

    BITMAP* text_mask = nullptr;
    contrast_table table;
    int ink = 0;

    void clearance(const bar_piece (&pieces)[bar_pieces_max], int n, int bottom) {
        const int32_t r0 = cell_of(mapc.y), r1 = cell_of(mapc.y + bottom - 1);
        const int32_t c0 = cell_of(mapc.x), c1 = cell_of(mapc.x + screen_w - 1);
        for (const auto* layer : {&map, &mask})
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c) {
                    const int32_t id = layer_at(*layer, r, c, tile::empty);
                    if (!must_stay_clear(id)) continue;
                    const int sx = c * cell_pixels - mapc.x, sy = r * cell_pixels - mapc.y;
                    for (int i = 0; i < n; ++i) {
                        if (!meets(sx, sy, cell_pixels, cell_pixels, pieces[i])) continue;
                        ++clash_count;
                        auto same = [&](const clash& k) { return k.row == r && k.col == c; };
                        auto it = std::find_if(clashes.begin(), clashes.end(), same);
                        if (it != clashes.end()) {
                            ++it->frames;
                        } else {
                            const bar_piece& p = pieces[i];
                            clashes.push_back({r, c, id, ticks, 1,
                                               p.text[0] ? std::string("\"") + p.text + "\"" : "picture at " +
                                                   std::to_string(p.x) + ", " + std::to_string(p.y),
                                               int(mapc.x + player1.x), int(mapc.y + player1.y)});
                        }
                        break;
                    }
                }
    }

    void contrast(const bar_piece (&pieces)[bar_pieces_max], int n, int bottom) {
        // Only the band the bar covers is drawn: the scene behind its numbers.
        set_clip_rect(swap_screen, 0, 0, screen_w - 1, bottom - 1);
        draw_screen();
        set_clip_rect(swap_screen, 0, 0, screen_w - 1, screen_h - 1);
        FONT* f = game_font(def);
        long pixels = 0, good = 0;
        for (int i = 0; i < n; ++i) {
            const bar_piece& p = pieces[i];
            if (!p.text[0]) continue;
            clear_to_color(text_mask, 0);
            textout_ex(text_mask, f, p.text, 0, 0, 1, -1);
            count_in_contrast(text_mask, swap_screen, p.x, p.y, table, pixels, good);
        }
        text_pixels += pixels;
        const double share = pixels ? double(good) / double(pixels) : 1.0;
        if (share < worst_share) {
            worst_share = share;
            worst_tick = ticks;
        }
    }

    void operator()() {
        bar_piece pieces[bar_pieces_max];
        const int n = bar_layout(pieces);
        int bottom = 0;
        for (int i = 0; i < n; ++i) bottom = std::max(bottom, pieces[i].y + pieces[i].h);
        clearance(pieces, n, bottom);
        contrast(pieces, n, bottom);
        ++ticks;
    }
};

class level_view : public ::testing::TestWithParam<const char*> {};

class bar_view : public ::testing::TestWithParam<const char*> {};

TEST_P(bar_view, keeps_the_status_bar_readable) {
    const std::string name = GetParam();
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, name), steps, error)) << error;
    ASSERT_TRUE(replay_init());
    const game_palette pal;
    view_watch w;
    w.text_mask = create_bitmap(screen_w, 64);
    ASSERT_NE(w.text_mask, nullptr);
    w.ink = makecol(255, 255, 255);
    w.table = contrast_against(static_cast<RGB*>(def[defobj::palette].dat), w.ink, 3.0);
    const replay_result r = replay_object(level_object_of(name), steps, std::ref(w));
    destroy_bitmap(w.text_mask);
    ASSERT_TRUE(r.passed) << name << ": " << r.reason;
    ASSERT_GT(w.text_pixels, 0) << "no text of the bar was measured";

    std::ostringstream all;
    for (const auto& c : w.clashes)
        all << "\n  tile " << c.id << " at row " << c.row << ", column " << c.col << ": under the bar's " << c.piece
            << " from tick " << c.first_tick << " for " << c.frames << " frames (hero at " << c.hero_x << ", "
            << c.hero_y << ")";
    EXPECT_EQ(w.clash_count, 0) << name << ": " << w.clash_count << " tile-frames under the status bar" << all.str();
    EXPECT_GE(w.worst_share, 0.95) << name << ": at tick " << w.worst_tick << " only " << 100 * w.worst_share
                                   << " % of the bar's text pixels stand at 3:1 against the scene";
}

INSTANTIATE_TEST_SUITE_P(content, bar_view, ::testing::ValuesIn(proof_names),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The clearance can fail: a gem put into the top row of the first level's first view lies
// under the bar's pieces.
TEST(bar_view, a_gem_in_the_top_row_is_seen_under_the_bar) {
    ASSERT_TRUE(replay_init());
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ASSERT_EQ(load_map_from_file(levelobj::first_main), 0);
    replay_begin(1, false);
    view_watch w;
    w.text_mask = create_bitmap(screen_w, 64);
    w();
    EXPECT_EQ(w.clash_count, 0);
    map[0][14] = tile::gem;  // x 448 to 479: under the gem counter's numbers
    w();
    map[0][14] = tile::empty;
    destroy_bitmap(w.text_mask);
    ASSERT_EQ(w.clashes.size(), 1u);
    EXPECT_EQ(w.clashes[0].col, 14);
    EXPECT_EQ(w.clashes[0].id, tile::gem);
}

// Level 1 says its two lessons without words: the held-jump sign stands on the way, and the
// gem sign right before the first closed door, on its row.
TEST(level_view, level_1_teaches_with_pictogram_signs) {
    ASSERT_TRUE(replay_init());
    ASSERT_EQ(load_map_from_file(levelobj::first_main), 0);
    int32_t door_row = -1, door_col = layer_size, hold_col = -1;
    for (int32_t r = 0; r < layer_size; ++r)
        for (int32_t c = 0; c < layer_size; ++c) {
            if (map[r][c] == tile::exit_closed && c < door_col) door_row = r, door_col = c;
            if (map[r][c] == sign_hold_to_jump_high) hold_col = c;
        }
    ASSERT_GE(door_row, 0);
    int32_t gem_sign_col = -1;
    for (int32_t c = std::max(0, door_col - 2); c < door_col; ++c)
        if (map[door_row][c] == sign_gems_open_door) gem_sign_col = c;
    EXPECT_GE(gem_sign_col, 0) << "no gem sign just before the door at column " << door_col;
    EXPECT_GE(hold_col, 0);
    EXPECT_LT(hold_col, door_col);
}

// The landing rule of a falling hero (what its feet rest on), and the walls (items in the way
// are taken, not walked into).
bool supports(int32_t id) { return !(id == 0 || (id >= 100 && id <= 186) || (id >= 204 && id <= 220)); }
bool wall(int32_t id) { return id >= 1 && id <= 99; }
// Room for a standing hero: no wall and no spikes.
bool room(int32_t id) { return !wall(id) && id != tile::ceiling_hazard && id != tile::floor_hazard; }

// The lowest the hero stands on the screen when it has come to rest: the camera follows a
// falling hero from the middle of the screen on.
constexpr int32_t lowest_rest = screen_h / 2 + 2;

// A hero that walks off the end of a floor must see where it will land: the floor it falls
// onto, or the bottom of the level, lies inside the view it had when it stepped off. Lists
// the drops of the loaded level that do not.
std::vector<std::string> blind_drops() {
    const int32_t level_h = ay * cell_pixels;
    std::vector<std::string> blind;
    for (int32_t r = 2; r < ay; ++r)
        for (int32_t c = 0; c < ax; ++c) {
            if (!supports(map[r][c]) || !room(map[r - 1][c]) || !room(map[r - 2][c])) continue;
            for (int d : {-1, 1}) {
                const int32_t next = c + d;
                // Spikes are seen where they stand: walking onto them is no drop.
                if (next < 0 || next >= ax || supports(map[r][next]) || map[r][next] == tile::floor_hazard ||
                    !room(map[r - 1][next]) || !room(map[r - 2][next]))
                    continue;
                int32_t land = -1;
                for (int32_t rr = r; rr < ay && land < 0; ++rr)
                    if (supports(map[rr][next]) || wall(map[rr][next]) || map[rr][next] == tile::floor_hazard)
                        land = rr;
                const int32_t top = cell_pixels * r - 39;  // the standing hero's top, in the world
                const int32_t view_bottom =
                    std::max<int32_t>(0, std::min<int32_t>(top - lowest_rest, level_h - screen_h - 2)) + screen_h;
                // A gap in the level's floor is seen as such once the floor's row is in view.
                const int32_t seen_to = cell_pixels * (land < 0 ? ay - 2 : land);
                if (seen_to < view_bottom) continue;
                blind.push_back("row " + std::to_string(r) + ", column " + std::to_string(c) +
                                (d < 0 ? " to the left" : " to the right") + ": falls to " +
                                (land < 0 ? std::string("the bottom") : "row " + std::to_string(land)));
            }
        }
    return blind;
}

void load_clean(int object) {
    ASSERT_TRUE(replay_init());
    std::memset(map, 0, sizeof map);
    ASSERT_EQ(load_map_from_file(object), 0);
}

TEST_P(level_view, has_no_blind_drop) {
    const std::string name = GetParam();
    load_clean(level_object_of(name));
    const std::vector<std::string> blind = blind_drops();
    std::string all;
    for (const std::string& b : blind) all += "\n  " + b;
    EXPECT_TRUE(blind.empty()) << name << ": " << blind.size() << " drops out of sight" << all;
}

INSTANTIATE_TEST_SUITE_P(content, level_view, ::testing::ValuesIn(proof_names),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The trap found in play, put back: without the end of the wooden ledge that now meets the
// branch bridge, walking right off the top ledge of level 2 falls to the ground out of sight.
TEST(level_view, the_old_trap_of_level_2_is_a_blind_drop) {
    load_clean(levelobj::first_main + 1);
    EXPECT_TRUE(blind_drops().empty());
    map[17][14] = tile::empty;
    const std::vector<std::string> blind = blind_drops();
    ASSERT_EQ(blind.size(), 2u);
    EXPECT_EQ(blind[0], "row 17, column 13 to the right: falls to row 28");
}

// The measure can fail: white numbers over a white sky do not pass, over black they do.
TEST(bar_view, the_contrast_measure_sees_a_bright_background) {
    ASSERT_TRUE(replay_init());
    const game_palette pal;
    const RGB* p = static_cast<RGB*>(def[defobj::palette].dat);
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0);
    const contrast_table t = contrast_against(p, white, 3.0);
    EXPECT_FALSE(t.ok[white]);
    EXPECT_TRUE(t.ok[black]);
    BITMAP* text = create_bitmap(64, 16);
    BITMAP* scene = create_bitmap(64, 16);
    clear_to_color(text, 0);
    textout_ex(text, game_font(def), "123", 0, 0, 1, -1);
    long pixels = 0, good = 0;
    clear_to_color(scene, white);
    count_in_contrast(text, scene, 0, 0, t, pixels, good);
    EXPECT_GT(pixels, 0);
    EXPECT_EQ(good, 0);
    pixels = good = 0;
    clear_to_color(scene, black);
    count_in_contrast(text, scene, 0, 0, t, pixels, good);
    EXPECT_EQ(good, pixels);
    destroy_bitmap(text);
    destroy_bitmap(scene);
}

}  // namespace
