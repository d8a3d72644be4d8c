// The level file as the game reads it: field order, column-major layers, the 16-bit facing,
// the enemy offset, the name line, and files that are refused without touching the game.
#include <allegro.h>

#include <sys/stat.h>
#include <unistd.h>

#include "game/startup.h"
#include "level_fixture.h"

namespace {

// Zeroes both layers by hand, because a load leaves the cells outside its own size as they were
// and an earlier test's level would show through.
void fresh() {
    sys_init_headless();
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
}

}  // namespace

TEST(level_file, every_field_lands_in_its_variable) {
    fresh();
    LEVEL_FILE lev = numbered_level(30, 15);
    // The four positions all differ, so two fields read in the wrong order cannot pass. The file
    // has the hero's and the camera's x before the two y values.
    lev.hero_x = 41, lev.camera_x = 97, lev.hero_y = 205, lev.camera_y = 33, lev.facing = 1;
    // Both offsets, the third and fourth numbers, are 0, so the record's x and y are the final
    // position.
    lev.enemies.push_back({320, 395, 0, 0, 32, 20, 1, 4, 1});
    ASSERT_EQ(load_bytes(level_bytes(lev)), 0);
    EXPECT_EQ(ax, 30);
    EXPECT_EQ(ay, 15);
    EXPECT_EQ(player1.x, 41);
    EXPECT_EQ(mapc.x, 97);
    EXPECT_EQ(player1.y, 205);
    EXPECT_EQ(mapc.y, 33);
    EXPECT_EQ(player1.direction, 1);
    EXPECT_EQ(numberofenemies, 1);
    EXPECT_EQ(enemies[0].sprite, 1);
    EXPECT_EQ(enemies[0].step_delay, 4);
    EXPECT_EQ(enemies[0].direction, 1);
    EXPECT_EQ(enemies[0].height, 20);
    EXPECT_EQ(background, 10);
    EXPECT_EQ(music, 3);
    EXPECT_EQ(player1.time, 120);
    // One field of the file fills both the running time and its limit.
    EXPECT_EQ(player1.time_limit, 120);
    EXPECT_EQ(player1.gems_needed, 4);
    EXPECT_STREQ(the_string, "Numbered");
    for (int c = 0; c < 30; ++c)
        for (int r = 0; r < 15; ++r) {
            // The arrays are indexed row first, the level column first. Rows stay below 100 here,
            // so each value belongs to one cell: column 2, row 7 holds 1207.
            ASSERT_EQ(map[r][c], 1000 + 100 * c + r) << c << "," << r;
            ASSERT_EQ(mask[r][c], 5000 + 100 * c + r) << c << "," << r;
        }
}

TEST(level_file, layers_are_read_column_by_column_so_a_row_major_file_loads_transposed) {
    fresh();
    // 3 x 2 written row by row: 1 2 3 / 4 5 6.
    LEVEL_FILE lev = numbered_level(3, 2);
    const int32_t row_major[] = {1, 2, 3, 4, 5, 6};
    // Writes straight into the flat layer, past back_at. Cell (c, r) lies at index 2 * c + r, so
    // map[0][1] comes from index 2 and holds 3.
    for (int i = 0; i < 6; ++i) lev.back[size_t(i)] = row_major[i];
    ASSERT_EQ(load_bytes(level_bytes(lev)), 0);
    // Read as columns: (1 2) (3 4) (5 6).
    EXPECT_EQ(map[0][0], 1);
    EXPECT_EQ(map[1][0], 2);
    EXPECT_EQ(map[0][1], 3);
    EXPECT_EQ(map[1][1], 4);
    EXPECT_EQ(map[0][2], 5);
    EXPECT_EQ(map[1][2], 6);
}

TEST(level_file, only_field_ten_counts_enemies_and_facing_keeps_its_low_sixteen_bits) {
    fresh();
    LEVEL_FILE lev = numbered_level(4, 4);
    // Both unused fields get values that would pass as an enemy count, so reading the count from
    // the wrong place shows.
    lev.unused1 = 77;
    lev.unused2 = 3;
    // 65537 is 65536 + 1, so its low sixteen bits hold 1.
    lev.facing = 65537;
    // Only the x offset moves the enemy: 100 + 12 gives 112, while y stays 50 and its -4 is merely
    // stored.
    lev.enemies.push_back({100, 50, 12, -4, 32, 24, 2, 3, 0});
    ASSERT_EQ(load_bytes(level_bytes(lev)), 0);
    EXPECT_EQ(numberofenemies, 1);
    EXPECT_EQ(player1.direction, 1);
    // The offset is added once and kept in the record; loading again does not add it twice.
    EXPECT_EQ(enemies[0].x, 112);
    EXPECT_EQ(enemies[0].x_offset, 12);
    EXPECT_EQ(enemies[0].y, 50);
    EXPECT_EQ(enemies[0].y_offset, -4);
    // load_bytes left the path in mapname, so this reads the same file again. An offset added to
    // the old record would give 124.
    ASSERT_EQ(load_map(), 0);
    EXPECT_EQ(enemies[0].x, 112);
}

TEST(level_file, loading_leaves_frames_step_counts_and_records_beyond_the_count) {
    fresh();
    // Marks every record with values the level does not contain, so whatever the load writes
    // stands out.
    for (auto& e : enemies) e.frame = 17, e.step_count = 5, e.x = -9;
    LEVEL_FILE lev = numbered_level(4, 4);
    lev.enemies.push_back({100, 50, 0, 0, 32, 24, 2, 3, 0});
    ASSERT_EQ(load_bytes(level_bytes(lev)), 0);
    EXPECT_EQ(enemies[0].frame, 17);
    EXPECT_EQ(enemies[0].step_count, 5);
    // The file has one enemy, so the second record is not written, not even cleared.
    EXPECT_EQ(enemies[1].x, -9);
}

TEST(level_file, no_enemies_puts_the_back_layer_right_after_the_count) {
    fresh();
    LEVEL_FILE lev = numbered_level(2, 2);
    std::vector<unsigned char> b = level_bytes(lev);
    // Ten header fields of 4 bytes, two layers of four cells, four closing fields, then the name
    // and its line break: 40 + 48 + 8 + 1 = 97 bytes.
    ASSERT_EQ(b.size(), 40u + 16u + 16u + 16u + lev.name.size() + 1u);
    poke32(b, 40, 4242);  // the first back cell
    ASSERT_EQ(load_bytes(b), 0);
    EXPECT_EQ(numberofenemies, 0);
    EXPECT_EQ(map[0][0], 4242);
}

TEST(level_file, a_smaller_level_keeps_the_cells_outside_its_size) {
    fresh();
    ASSERT_EQ(load_bytes(level_bytes(numbered_level(50, 40))), 0);
    LEVEL_FILE small = numbered_level(10, 5);
    for (auto& v : small.back) v = 7;
    ASSERT_EQ(load_bytes(level_bytes(small)), 0);
    EXPECT_EQ(map[4][9], 7);
    // A cell's place in the array does not depend on the level's width, so column 9, row 5 of the
    // larger level still reads 1905.
    EXPECT_EQ(map[5][9], 1000 + 900 + 5) << "row beyond the new height";
    EXPECT_EQ(map[0][10], 1000 + 1000 + 0) << "column beyond the new width";
    EXPECT_EQ(mask[39][49], 5000 + 4900 + 39);
}

TEST(level_file, name_line_keeps_31_characters_and_drops_the_line_break) {
    struct {
        std::string tail;  // bytes after the gems-needed field
        const char* shown;
    } cases[] = {
        {"Meadow\n", "Meadow"},
        {"Meadow\r\nmore text", "Meadow"},
        {"Meadow", "Meadow"},  // ended by the end of the file
        {"", ""},
        {std::string(40, 'k') + "\n", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"},
    };
    for (const auto& t : cases) {
        fresh();
        // A leftover name would show in the row with the empty tail, where the file has no name
        // bytes at all.
        std::strcpy(the_string, "previous name");
        LEVEL_FILE lev = numbered_level(2, 2);
        std::vector<unsigned char> b = level_bytes(lev);
        // Cuts the name and its line break, so the file ends right after the gems field and each
        // tail decides what follows.
        b.resize(b.size() - lev.name.size() - 1);
        b.insert(b.end(), t.tail.begin(), t.tail.end());
        ASSERT_EQ(load_bytes(b), 0) << t.tail;
        EXPECT_STREQ(the_string, t.shown) << t.tail;
        EXPECT_EQ(std::strlen(the_string), std::strlen(t.shown));
    }
}

TEST(level_file, bad_files_are_refused_with_the_alert_and_change_nothing) {
    LEVEL_FILE base = numbered_level(6, 5);
    base.enemies.push_back({100, 50, 12, 0, 32, 24, 2, 3, 0});
    base.enemies.push_back({200, 50, 0, 0, 32, 24, 2, 3, 1});
    const std::vector<unsigned char> good = level_bytes(base);
    // An enemy record takes 36 bytes, so the layers start at 112. Two layers of 30 cells and three
    // more fields put the gems at 364 and the time 4 bytes before.
    const size_t layers = 40 + 2 * 36, gems_at = layers + 2 * 4 * 30 + 12;
    struct bad {
        const char* what;
        size_t at;     // field to change (or cut position when cut)
        int32_t value;
        bool cut;
        // The message gives the byte where the field or record begins, not where the file ends: a
        // cut at 81 falls in enemy record 1, which begins at 76.
        const char* says;  // part of the message
    } cases[] = {
        {"width 0", 0, 0, false, "width 0 outside 1..300 at byte 0"},
        {"width 301", 0, 301, false, "width 301 outside 1..300 at byte 0"},
        {"height -1", 4, -1, false, "height -1 outside 1..300 at byte 4"},
        {"enemies 501", 36, 501, false, "enemy count 501 outside 0..500 at byte 36"},
        {"enemies -1", 36, -1, false, "enemy count -1 outside 0..500 at byte 36"},
        {"empty file", 0, 0, true, "inside the width at byte 0"},
        {"cut in the height", 6, 0, true, "inside the height at byte 4"},
        {"cut before the count", 36, 0, true, "inside the enemy count at byte 36"},
        {"cut in an enemy", 40 + 36 + 5, 0, true, "inside enemy record 1 at byte 76"},
        {"cut in the back layer", layers + 8, 0, true, "inside the back layer"},
        {"cut in the front layer", layers + 4 * 30 + 1, 0, true, "inside the front layer"},
        {"cut before the gems", gems_at, 0, true, "inside the gems needed"},
        {"one byte short of the gems", gems_at + 3, 0, true, "inside the gems needed"},
        {"time 3601", gems_at - 4, 3601, false, "time 3601 above 3600"},
        {"time 2147483645", gems_at - 4, 2147483645, false, "time 2147483645 above 3600"},
    };
    for (const auto& c : cases) {
        fresh();
        // A level in play that the bad file must not disturb.
        LEVEL_FILE before = numbered_level(9, 8);
        before.enemies.push_back({64, 32, 4, 0, 32, 20, 1, 2, 0});
        ASSERT_EQ(load_bytes(level_bytes(before)), 0);
        std::vector<unsigned char> b = good;
        // A cut keeps the first c.at bytes. Otherwise one field is overwritten and the length
        // stays right, so only its value can cause the refusal.
        if (c.cut) b.resize(c.at);
        else poke32(b, c.at, c.value);
        std::string path = write_temp_level(b, "bad.lev");
        // Set before the snapshot, which includes mapname; set after it, the new path itself would
        // count as a change.
        std::snprintf(mapname, sizeof mapname, "%s", path.c_str());
        // Emptied in every pass, since the row before left the same alert and it would pass for
        // this one.
        sys_last_message[0] = 0;
        const auto snapshot = state_snapshot();
        EXPECT_EQ(load_map(), -1) << c.what;
        EXPECT_STREQ(sys_last_message, "Could not load file") << c.what;
        EXPECT_TRUE(state_snapshot() == snapshot) << c.what << ": the game state changed";
        // The player sees one general alert, while level_error keeps the exact cause.
        EXPECT_NE(std::string(level_error).find(c.says), std::string::npos) << c.what << ": " << level_error;

        LEVEL_FILE out;
        std::string error;
        // Gives the same bytes to the parser directly, which shows that the refusal comes from it
        // and not from unpacking or reading the file.
        EXPECT_FALSE(parse_level(b.data(), b.size(), out, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(level_file, times_up_to_3600_and_below_0_load) {
    // Below 0 the level ends at once, which a level may want; above the cap the end-of-level
    // count would run for longer than a minute.
    for (int32_t t : {3600, 0, -5, INT32_MIN}) {
        fresh();
        LEVEL_FILE lev = numbered_level(6, 5);
        lev.time = t;
        EXPECT_EQ(load_bytes(level_bytes(lev)), 0) << t;
        // A time below 0 is kept as read, not raised to 0.
        EXPECT_EQ(player1.time, t);
        EXPECT_EQ(player1.time_limit, t);
    }
}

TEST(level_file, the_largest_level_loads_and_a_missing_file_is_refused) {
    fresh();
    // The upper limit of width, height and enemy count at once; one more of any is refused.
    LEVEL_FILE big = numbered_level(300, 300);
    big.enemies.assign(500, LEVEL_ENEMY{10, 20, 1, 0, 32, 20, 1, 4, 0});
    ASSERT_EQ(load_bytes(level_bytes(big)), 0);
    EXPECT_EQ(numberofenemies, 500);
    EXPECT_EQ(enemies[499].x, 11);
    // Both terms are at their largest here, so 31199 can come only from the last cell.
    EXPECT_EQ(map[299][299], 1000 + 29900 + 299);

    std::snprintf(mapname, sizeof mapname, "%s/none.lev", level_temp_dir().c_str());
    const auto snapshot = state_snapshot();
    EXPECT_EQ(load_map(), -1);
    EXPECT_STREQ(sys_last_message, "Could not load file");
    EXPECT_TRUE(state_snapshot() == snapshot);

    // A FIFO or a folder picked as a custom level: refused at once, never opened.
    const std::string fifo = level_temp_dir() + "/fifo.lev", folder = level_temp_dir() + "/folder.lev";
    // Opening a FIFO for reading waits until something opens it for writing, so a loader that
    // opened it first would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const std::string& path : {fifo, folder}) {
        std::snprintf(mapname, sizeof mapname, "%s", path.c_str());
        sys_last_message[0] = 0;
        const auto before = state_snapshot();
        EXPECT_EQ(load_map(), -1) << path;
        EXPECT_STREQ(sys_last_message, "Could not load file");
        EXPECT_NE(std::string(level_error).find("not a regular file"), std::string::npos) << level_error;
        EXPECT_TRUE(state_snapshot() == before);
    }
    unlink(fifo.c_str());
    rmdir(folder.c_str());
}

TEST(level_file, packed_bytes_in_memory_unpack_as_from_disk) {
    sys_init_headless();
    LEVEL_FILE lev = numbered_level(12, 9);
    std::string path = write_temp_level(level_bytes(lev), "mem.lev");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    // The level is 929 bytes unpacked, so 64 KiB takes the whole packed file in one read, and the
    // buffer then shrinks to the count read.
    std::vector<unsigned char> packed(1 << 16);
    packed.resize(std::fread(packed.data(), 1, packed.size(), f));
    std::fclose(f);
    ASSERT_EQ(std::memcmp(packed.data(), "slh!", 4), 0) << "written in the library's packed form";
    std::vector<unsigned char> plain;
    ASSERT_TRUE(unpack_level_memory(packed.data(), long(packed.size()), plain));
    EXPECT_TRUE(plain == level_bytes(lev));
    // The plain bytes begin with the width, 12, where a packed file has its four letters.
    EXPECT_FALSE(unpack_level_memory(plain.data(), long(plain.size()), plain)) << "not a packed file";
}

// The built-in levels and the loader's path buffer; these need data/levels.dat.
TEST(level_builtin, every_object_loads_and_leaves_the_selector_at_custom_levels) {
    ASSERT_EQ(init_headless(), 0);
    for (int n = 0; n < levelobj::count; ++n) {
        // A different path each time round, so the check below proves that this load set mapname
        // and not the one before.
        std::strcpy(mapname, "somewhere else");
        sys_last_message[0] = 0;
        ASSERT_EQ(load_map_from_file(n), 0) << n;
        EXPECT_STREQ(level_error, "") << n;
        EXPECT_STREQ(sys_last_message, "") << n;
        EXPECT_STREQ(mapname, "custom levels/") << n;
        EXPECT_GE(ax, 20) << n;
        EXPECT_GE(ay, 15) << n;
        EXPECT_GT(std::strlen(the_string), 0u) << n;
    }
    // A number beyond the datafile: the other alert, nothing changed.
    std::strcpy(mapname, "kept");
    const auto snapshot = state_snapshot();
    // count is one past the last object and -1 one before the first; both must be refused before
    // anything is written.
    EXPECT_EQ(load_map_from_file(levelobj::count), -1);
    EXPECT_EQ(load_map_from_file(-1), -1);
    EXPECT_STREQ(sys_last_message, "Could not load levels file");
    EXPECT_TRUE(state_snapshot() == snapshot);
}

TEST(level_builtin, save_room_and_bonus_levels_have_their_shape) {
    ASSERT_EQ(init_headless(), 0);
    ASSERT_EQ(load_map_from_file(levelobj::save_room), 0);
    EXPECT_EQ(player1.gems_needed, 0);
    EXPECT_EQ(mapc.x, 0);
    EXPECT_EQ(mapc.y, 0);
    // Width 20 and height 15 fill the screen exactly: the camera cannot move off the signs.
    EXPECT_LE(32 * ax - 642, 0);
    // 32 * 15 - 482 is -2, as is 32 * 20 - 642 for the width, so the camera's range has no room
    // above 0.
    EXPECT_LE(32 * ay - 482, 0);
    bool open_exit = false;
    for (int r = 0; r < ay; ++r)
        for (int c = 0; c < ax; ++c) open_exit = open_exit || map[r][c] == tile::exit_open;
    // No gems are needed in this room, so the exit has to be open in the level itself; one such
    // tile anywhere is enough.
    EXPECT_TRUE(open_exit);
    // Each save point's area holds a standing place: test point (x + 16, y + 20) with a floor
    // right under the hero's feet (bottom row y + 38 just above a floor row).
    struct area {
        int x1, y1, x2, y2;
    } points[] = {{151, 114, 199, 159}, {279, 274, 327, 319}, {491, 178, 539, 223}};
    for (const auto& a : points) {
        bool stand = false;
        // The tested point is x + 16, so x runs from x1 - 16 to x2 - 16: 135 to 183 for the first
        // area.
        for (int x = a.x1 - 16; x <= a.x2 - 16 && !stand; ++x)
            for (int k = 1; k < ay && !stand; ++k) {
                // Puts the bottom row y + 38 at 32 * k - 1, the pixel just above tile row k. In
                // the first area only k = 5 fits: y is 121 and the tested point 141.
                int y = 32 * k - 39;
                if (y + 20 < a.y1 || y + 20 > a.y2) continue;
                // Says whether the tile of row k under pixel column px carries the hero. Id 0 and
                // the ranges 100 to 186 and 204 to 221 do not count as floor.
                auto floor = [&](int px) {
                    int id = map[k][px / 32];
                    return id >= 1 && !(id >= 100 && id <= 186) && !(id >= 204 && id <= 221);
                };
                // Floor under either foot is enough, so the hero may stand half over an edge.
                stand = floor(x) || floor(x + 30);
            }
        EXPECT_TRUE(stand) << "save point at x " << a.x1;
    }
    for (int n = levelobj::first_bonus; n < levelobj::first_bonus + levelobj::bonus_count; ++n) {
        ASSERT_EQ(load_map_from_file(n), 0);
        EXPECT_GE(ax, 60) << n << ": bonus levels scroll for a while";
        EXPECT_EQ(player1.gems_needed, 0) << n;
    }
}

TEST(level_loader, the_chosen_path_is_kept_as_it_is_and_cancel_changes_nothing) {
    sys_init_headless();
    std::string path = write_temp_level(level_bytes(numbered_level(25, 16)), "MixedCase.LEV");
    // Holds a pointer into path's own characters, so the string must outlive the call and stay
    // unchanged until then.
    sys_file_select_answer = path.c_str();
    EXPECT_EQ(loader(), 0);
    EXPECT_EQ(std::string(mapname), path) << "no lower-casing on a case-sensitive system";
    EXPECT_EQ(ax, 25);

    sys_file_select_answer = nullptr;  // the player cancels
    const auto snapshot = state_snapshot();
    EXPECT_EQ(loader(), 1);
    EXPECT_TRUE(state_snapshot() == snapshot);

    std::string bad = write_temp_level({1, 2, 3}, "short.lev");
    sys_file_select_answer = bad.c_str();
    // A refused file returns 1 just as a cancel does; only the alert tells them apart. Three bytes
    // end inside the width field.
    EXPECT_EQ(loader(), 1);
    EXPECT_STREQ(sys_last_message, "Could not load file");
    // Still the width of the first level, so the refused file did not replace it.
    EXPECT_EQ(ax, 25);
    // bad ends with this test, so the pointer to its characters must not stay behind for the next
    // one.
    sys_file_select_answer = nullptr;
}
