/*
 * Checks what the scene code draws by reading single pixels back. Each test first builds a
 * scene_data, which installs small datafiles with known colours, resets the level and puts the old
 * globals back when it goes. The test then sets the camera, layers or hero through the shared
 * globals, calls a drawing function and looks at swap_screen, or at the real screen for
 * blit_to_screen and fade. Since most pictures have one colour of their own, a pixel's value tells
 * which object was drawn there.
 */
#include <gtest/gtest.h>

#include "render/scene.h"
#include "render_fixture.h"

using namespace rtest;

namespace {

// The backdrop shown for camera x: screen column c shows picture column (c + s) mod 640.
void expect_backdrop(int s, const char* what) {
    for (int y : {0, 1, 239, 479})
        for (int c = 0; c < 640; ++c) {
            const int col = (c + s) % 640;
            // Neighbouring columns of the backdrop differ in colour, so a shift by one pixel fails
            // at once. ASSERT leaves only this helper, and the caller goes on with its next camera
            // position.
            ASSERT_EQ(px(swap_screen, c, y), backdrop_colour(col, y)) << what << " column " << c << " row " << y;
        }
}

}  // namespace

TEST(render_parallax, offset_is_a_quarter_of_the_camera_and_wraps_every_2560) {
    scene_data d;
    // The offset is the camera divided by 4, rounded down, modulo 640. 2563 / 4 gives 640, which
    // wraps to 0; 5520 / 4 gives 1380, and two widths less leave 100.
    const struct {
        int camera_x, offset;
    } cases[] = {{0, 0}, {4, 1}, {2559, 639}, {2560, 0}, {2563, 0}, {2564, 1}, {5120 + 400, 100}};
    for (const auto& c : cases) {
        // Backdrop colours start at 1, so any pixel left uncovered stays 0 and is noticed.
        clear_to_color(swap_screen, 0);
        mapc.x = c.camera_x;
        mapc.y = 700;  // the backdrop ignores the camera's height
        draw_parallax();
        expect_backdrop(c.offset, ("camera x " + std::to_string(c.camera_x)).c_str());
    }
}

TEST(render_parallax, at_2559_the_second_copy_starts_at_screen_x_1) {
    scene_data d;
    mapc.x = 2559;
    draw_parallax();
    EXPECT_EQ(px(swap_screen, 0, 0), backdrop_colour(639, 0));
    EXPECT_EQ(px(swap_screen, 1, 0), backdrop_colour(0, 0));
}

TEST(render_parallax, a_camera_left_of_the_map_still_covers_the_whole_buffer) {
    scene_data d;
    // Left of the map the division must round down, not towards zero: -1 / 4 becomes -1 and wraps
    // to 639. -2564 / 4 is -641, which also ends at 639.
    const struct {
        int camera_x, offset;
    } cases[] = {{-8, 638}, {-1, 640 - 1}, {-2560, 0}, {-2564, 639}};
    for (const auto& c : cases) {
        clear_to_color(swap_screen, 0);
        mapc.x = c.camera_x;
        draw_parallax();
        expect_backdrop(c.offset % 640, ("camera x " + std::to_string(c.camera_x)).c_str());
    }
}

TEST(render_parallax, a_backdrop_number_without_a_picture_clears_the_buffer) {
    scene_data d;
    // 99: past the datafile; 4: the font, not a picture; -1: below every object.
    for (int bad : {99, defobj::font, 1, -1}) {
        // 77 stands for an old frame; the buffer must end up all 0, so returning without drawing
        // would fail.
        clear_to_color(swap_screen, 77);
        background = bad;
        draw_parallax();
        EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 0), 640 * 480) << "background " << bad;
    }
}

TEST(render_parallax, a_backdrop_smaller_than_the_screen_leaves_no_old_frame_around_it) {
    scene_data d;
    // A custom level may name the star (32 x 32) or the spark (3 x 3) as its backdrop.
    for (int small : {defobj::star, defobj::spark}) {
        clear_to_color(swap_screen, 77);  // the last frame
        background = small;
        mapc.x = 0;
        draw_parallax();
        EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 77), 0) << "def " << small;
        const int w = small == defobj::star ? 32 : 3;
        // The counted rectangle runs past the right edge, where getpixel returns -1 and so adds
        // nothing. For the star this leaves 640 - 32 = 608 columns of 480 rows, all cleared.
        EXPECT_EQ(count_colour(swap_screen, w, 0, 640, 480, 0), (640 - w) * 480) << "def " << small;
        EXPECT_EQ(px(swap_screen, 0, 0), small == defobj::star ? star_colour : white);
    }
}

TEST(render_map, camera_40_70_puts_cell_1_2_at_minus_8_minus_6) {
    scene_data d;
    clear_to_color(swap_screen, 0);
    map[2][1] = 17;  // [row][column]
    map[2][2] = 18;
    map[3][1] = 19;
    draw_map(40, 70, map);
    EXPECT_EQ(px(swap_screen, 0, 0), 17);
    // Cell (1, 2) starts at 32 - 40 = -8 and 64 - 70 = -6, so 24 columns and 26 rows of it remain
    // and (23, 25) is its last pixel. Its neighbours begin at x 24 and y 26.
    EXPECT_EQ(px(swap_screen, 23, 25), 17);
    EXPECT_EQ(px(swap_screen, 24, 0), 18);
    EXPECT_EQ(px(swap_screen, 55, 25), 18);
    EXPECT_EQ(px(swap_screen, 0, 26), 19);
    EXPECT_EQ(px(swap_screen, 56, 0), 0);
}

TEST(render_map, the_window_is_21_by_16_cells) {
    scene_data d;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 25; ++c) map[r][c] = 1 + (r * 25 + c) % 200;
    clear_to_color(swap_screen, 0);
    // Column c starts at 32 * c - 31, so column 20 covers 609 to 640 and is needed for the last
    // pixel, 639. Row 15 starts at 449 and reaches the bottom in the same way.
    draw_map(31, 31, map);  // offset 31: cells 0..20 across, 0..15 down are all partly in view
    EXPECT_EQ(px(swap_screen, 0, 0), map[0][0]);
    EXPECT_EQ(px(swap_screen, 639, 0), map[0][20]);
    EXPECT_EQ(px(swap_screen, 0, 479), map[15][0]);
    EXPECT_EQ(px(swap_screen, 639, 479), map[15][20]);
    EXPECT_EQ(px(swap_screen, 1, 0), map[0][1]);
    EXPECT_EQ(px(swap_screen, 1, 1), map[1][1]);
}

TEST(render_map, empty_cells_leave_what_lies_below) {
    scene_data d;
    mapc = {0, 0};
    draw_parallax();
    map[0][1] = 150;  // a frame: its clear middle shows the backdrop too
    draw_map(0, 0, map);
    EXPECT_EQ(px(swap_screen, 5, 5), backdrop_colour(5, 5));
    EXPECT_EQ(px(swap_screen, 32, 0), 150);
    // (48, 16) is pixel (16, 16) of the tile in column 1, inside the clear square from 8 to 23.
    EXPECT_EQ(px(swap_screen, 48, 16), backdrop_colour(48, 16));
}

TEST(render_map, ids_without_a_tile_picture_and_cells_beyond_the_layer_draw_nothing) {
    scene_data d;
    // Custom levels may hold any number; the datafile has objects 0..223 only.
    map[0][0] = tile::count;
    map[0][1] = 100000;
    map[0][2] = -5;
    map[0][3] = 1 << 30;
    clear_to_color(swap_screen, 0);
    draw_map(0, 0, map);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 0), 640 * 480);

    // A view past the layer's right and bottom edges reads no cell outside the 300 x 300 layer.
    map[299][299] = 33;
    clear_to_color(swap_screen, 0);
    // Cell 299, 299 lies 4 columns and 9 rows into this view, and all cells further right or down
    // are outside the layer. Only its 32 x 32 pixels may be drawn.
    draw_map(32 * 295, 32 * 290, map);
    EXPECT_EQ(px(swap_screen, 4 * 32, 9 * 32), 33);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 33), 32 * 32);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 0), 640 * 480 - 32 * 32);

    // And before the layer's top-left corner.
    map[0][0] = 34;
    clear_to_color(swap_screen, 0);
    // The view starts two cells before the layer, so cell 0, 0 appears whole at (64, 64).
    draw_map(-64, -64, map);
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, 34), 32 * 32);
}

TEST(render_map, a_tile_object_that_is_not_a_sprite_is_skipped) {
    scene_data d;
    // The object has a valid number but no picture, so its type has to be checked before drawing.
    // Tile 18 beside it must still appear: one bad cell does not end the row.
    d.tiles_dat.set(17, nullptr, DAT_DATA);
    map[0][0] = 17;
    map[0][1] = 18;
    clear_to_color(swap_screen, 0);
    draw_map(0, 0, map);
    EXPECT_EQ(px(swap_screen, 0, 0), 0);
    EXPECT_EQ(px(swap_screen, 32, 0), 18);
}

TEST(render_screen, the_front_layer_covers_the_hero_the_back_layer_does_not) {
    scene_data d;
    // The hero is 32 x 40, so he covers rows 64 to 103 while the tile in row 2 ends at 95. That is
    // why y 70 tests the overlap and y 100 shows the hero alone.
    player1.x = 64;
    player1.y = 64;
    map[2][2] = 20;
    draw_screen();
    EXPECT_EQ(px(swap_screen, 70, 70), hero_colour);  // hero over the back layer
    EXPECT_EQ(px(swap_screen, 10, 10), backdrop_colour(10, 10));

    mask[2][2] = 21;
    draw_screen();
    EXPECT_EQ(px(swap_screen, 70, 70), 21);           // front layer over the hero
    EXPECT_EQ(px(swap_screen, 70, 100), hero_colour);  // the hero's lower part, row 3 is empty
}

TEST(render_screen, save_room_signs_only_in_the_save_room) {
    scene_data d;
    draw_screen();
    EXPECT_EQ(count_colour(swap_screen, 0, 0, 640, 480, sign_colour), 0);
    player1.room = room_kind::save_room;
    draw_screen();
    EXPECT_GT(count_colour(swap_screen, 0, 0, 640, 480, sign_colour), 0);
}

TEST(render_screen, blit_copies_the_back_buffer_to_the_screen) {
    scene_data d;
    draw_screen();
    // With the screen cleared first, a match with the back buffer can come only from the copy.
    clear_to_color(sys_screen(), 0);
    blit_to_screen();
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; x += 13) ASSERT_EQ(px(sys_screen(), x, y), px(swap_screen, x, y));
}

TEST(render_fade, title_in_colour_170_centred_at_320_top_140_and_palette_set) {
    scene_data d;
    std::snprintf(the_string, sizeof the_string, "%s", "Hills");
    // Starting from black proves that the palette read at the end was set by fade.
    set_palette(black_palette);
    fade();
    BITMAP* s = sys_screen();
    const char* title = "*!* Hills *!*";
    const int w = text_length(font, title);
    const int h = text_height(font);
    const int left = 320 - w / 2;
    EXPECT_GT(count_colour(s, left, 140, w, h, 170), 0);
    // The backdrop itself contains colour 170, so the area above the title is compared with the
    // back buffer and not with zero.
    EXPECT_EQ(count_colour(s, 0, 0, 640, 140, 170), count_colour(swap_screen, 0, 0, 640, 140, 170));
    EXPECT_EQ(count_colour(s, left - 8, 140, 8, h, 170), count_colour(swap_screen, left - 8, 140, 8, h, 170));
    // Text rows differ from the plain scene only inside the title's box.
    BITMAP* plain = create_bitmap(640, 480);
    // Drawing the scene again gives a picture without the title, against which every pixel outside
    // the title's box is compared.
    draw_screen();
    blit(swap_screen, plain, 0, 0, 0, 0, 640, 480);
    int outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= left && x < left + w && y >= 140 && y < 140 + h;
            if (!inside && getpixel(s, x, y) != getpixel(plain, x, y)) ++outside;
        }
    EXPECT_EQ(outside, 0);
    destroy_bitmap(plain);
    PALETTE now;
    get_palette(now);
    EXPECT_EQ(now[white].r, 63);
    // Green of entry 17 is 17 * 13 modulo 60, or 41, so a palette left black would fail here.
    EXPECT_EQ(now[17].g, d.pal[17].g);
}
