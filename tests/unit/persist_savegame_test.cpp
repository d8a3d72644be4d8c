// The save room: which save point the hero stands on, saving, resuming, and save.dat.
#include <sys/stat.h>

#include "game/progress.h"
#include "render/sprites.h"
#include "game/stages.h"
#include "game/startup.h"
#include "level/levelfile.h"
#include "persist/atomic_file.h"
#include "persist_fixture.h"
#include "sound/sound.h"

namespace {

// Puts the hero so that its test point (x + 16, y + 20) is at (tx, ty).
void test_point_at(int tx, int ty) {
    player1.x = tx - 16;
    player1.y = ty - 20;
}

void hero_in_save_room() {
    player1.room = room_kind::save_room;
    player1.save_tokens = 3;
    player1.energy = 2;
    player1.lives = 4;
    player1.score = 1234;
}

bool same(const SAVE_SLOT& a, const SAVE_SLOT& b) {
    return a.used == b.used && a.energy == b.energy && a.lives == b.lives && a.score == b.score &&
           a.level == b.level;
}

std::vector<unsigned char> file_of(const SAVE_SLOT (&slots)[5]) {
    std::vector<unsigned char> out(144, 0);
    for (int i = 0; i < 5; ++i) {
        put_le16(out.data() + 16 * i, slots[i].used);
        put_le16(out.data() + 16 * i + 2, slots[i].energy);
        put_le32(out.data() + 16 * i + 4, slots[i].lives);
        put_le32(out.data() + 16 * i + 8, slots[i].score);
        put_le32(out.data() + 16 * i + 12, slots[i].level);
    }
    return out;
}

// A levels datafile of small levels named "L0", "L1", ...: which one was loaded shows in
// the level name. The packed bytes are made by the level writer, as the build makes them.
struct named_levels {
    DATAFILE objects[levelobj::count + 1] = {};
    std::vector<std::vector<unsigned char>> packed;
    DATAFILE* old = levels;
    named_levels() {
        packed.resize(levelobj::count);
        for (int n = 0; n < levelobj::count; ++n) {
            LEVEL_FILE lev;
            lev.width = lev.height = 2;
            lev.back.assign(4, 0);
            lev.front.assign(4, 0);
            lev.time = 100;
            lev.name = "L" + std::to_string(n);
            EXPECT_TRUE(write_level_file("lev.tmp", lev));
            FILE* f = std::fopen("lev.tmp", "rb");
            int c;
            while (f && (c = std::fgetc(f)) != EOF) packed[n].push_back(static_cast<unsigned char>(c));
            if (f) std::fclose(f);
            objects[n].type = DAT_DATA;
            objects[n].dat = packed[n].data();
            objects[n].size = static_cast<long>(packed[n].size());
        }
        objects[levelobj::count].type = DAT_END;
        levels = objects;
    }
    ~named_levels() { levels = old; }
};

using savegame_test = persist_dir;

}  // namespace

TEST_F(savegame_test, areas_exclude_the_top_left_and_include_the_bottom_right) {
    const struct {
        int tx, ty, point;
    } cases[] = {
        {150, 130, 0}, {151, 130, 1}, {199, 130, 1}, {200, 130, 0},
        {170, 113, 0}, {170, 114, 1}, {170, 159, 1}, {170, 160, 0},
        {199, 159, 1}, {278, 274, 0}, {279, 274, 2}, {327, 319, 2}, {328, 319, 0}, {327, 320, 0},
        {490, 178, 0}, {491, 178, 3}, {539, 223, 3}, {540, 200, 0}, {500, 177, 0}, {500, 224, 0},
        {0, 0, 0}, {-16, -20, 0},
    };
    for (const auto& c : cases) {
        test_point_at(c.tx, c.ty);
        EXPECT_EQ(save_point_under_hero(), c.point) << c.tx << "," << c.ty;
    }
    // Far off positions do not overflow into an area.
    player1.x = INT32_MAX;
    player1.y = INT32_MAX;
    EXPECT_EQ(save_point_under_hero(), 0);
}

TEST_F(savegame_test, saving_on_a_point_fills_only_its_record) {
    const SAVE_SLOT others[5] = {{1, 1, 2, 300, 3}, {0, 0, 0, 0, 0}, {1, 3, 9, 999, 7}, {0, 5, 6, 7, 8},
                                 {1, 0, 0, 0, 0}};
    const struct {
        const char* what;
        int tx, ty;
        int record;  // -1: none
    } cases[] = {
        {"point 1", 170, 130, 0}, {"point 2", 300, 300, 1}, {"point 3", 500, 200, 2}, {"beside", 240, 200, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(save_slot, others, sizeof save_slot);
        hero_in_save_room();
        player1.energy = 0x12345;  // only the low 16 bits are stored
        test_point_at(c.tx, c.ty);
        EXPECT_EQ(save_game(4), 0);
        SAVE_SLOT want[5];
        std::memcpy(want, others, sizeof want);
        if (c.record >= 0) want[c.record] = {1, 0x2345, 4, 1234, 4};
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(same(save_slot[i], want[i])) << i;
        EXPECT_EQ(player1.save_tokens, c.record >= 0 ? 0 : 3);
        // Written either way: five records, then 64 zero bytes.
        EXPECT_EQ(unpacked("save.dat"), file_of(want));
    }
}

TEST_F(savegame_test, file_round_trip_and_short_file) {
    const SAVE_SLOT slots[5] = {{1, -1, 2, 300, 3}, {1, 2, 5, 70000, 10}, {0, 0, 0, 0, 0}, {7, 7, 7, 7, 7},
                                {-1, -2, -3, -4, -5}};
    std::memcpy(save_slot, slots, sizeof save_slot);
    player1.x = player1.y = 0;  // on no point: the table goes out as it is
    ASSERT_EQ(save_game(1), 0);
    std::memset(save_slot, 0, sizeof save_slot);
    ASSERT_EQ(load_game(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(same(save_slot[i], slots[i])) << i;

    // Reserved bytes that are not zero are ignored; a file of 20 bytes replaces record 0 and
    // the first half of record 1.
    auto bytes = file_of(slots);
    std::fill(bytes.begin() + 80, bytes.end(), 0xee);
    put_packed_file("save.dat", bytes);
    std::memset(save_slot, 0, sizeof save_slot);
    ASSERT_EQ(load_game(), 0);
    EXPECT_TRUE(same(save_slot[4], slots[4]));
    bytes.resize(20);
    put_packed_file("save.dat", bytes);
    std::memset(save_slot, 0, sizeof save_slot);
    ASSERT_EQ(load_game(), 0);
    EXPECT_TRUE(same(save_slot[0], slots[0]));
    EXPECT_EQ(save_slot[1].used, 1);
    EXPECT_EQ(save_slot[1].energy, 2);
    EXPECT_EQ(save_slot[1].lives, 0);
    EXPECT_EQ(save_slot[3].level, 0);

    EXPECT_EQ(std::remove("save.dat"), 0);
    EXPECT_EQ(load_game(), 1);
}

TEST_F(savegame_test, resuming) {
    named_levels lev;
    const struct {
        const char* what;
        SAVE_SLOT record;  // on point 2
        int tx, ty;
        int result;
        int level_after;  // numberoflevels afterwards
    } cases[] = {
        {"level 4 goes on in level 5", {1, -1, 2, 500, 4}, 300, 300, 0, 5},
        {"level 1", {1, 3, 3, 0, 1}, 300, 300, 0, 2},
        {"level 10", {1, 0, 1, 9, 10}, 300, 300, 0, 11},
        {"beside the point", {1, 3, 3, 0, 4}, 270, 300, 1, 7},
        {"record never written", {0, 0, 0, 0, 0}, 300, 300, 1, 7},
        {"unused flag, level kept", {0, 3, 3, 50, 4}, 300, 300, 1, 7},
        {"damaged level 0", {1, 3, 3, 50, 0}, 300, 300, 1, 7},
        {"damaged level 12", {1, 3, 3, 50, 12}, 300, 300, 1, 7},
        {"damaged negative level", {1, 3, 3, 50, -5}, 300, 300, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(save_slot, 0, sizeof save_slot);
        save_slot[1] = c.record;
        hero_in_save_room();
        player1.save_tokens = 2;
        test_point_at(c.tx, c.ty);
        numberoflevels = 7;
        std::strcpy(the_string, "before");
        const int32_t sound5 = sound_count[5];
        EXPECT_EQ(go_to_level(numberoflevels), c.result);
        EXPECT_EQ(numberoflevels, c.level_after);
        EXPECT_EQ(player1.save_tokens, 2);
        if (c.result == 0) {
            EXPECT_EQ(player1.energy, c.record.energy);  // sign-extended
            EXPECT_EQ(player1.lives, c.record.lives);
            EXPECT_EQ(player1.score, c.record.score);
            EXPECT_EQ(player1.room, room_kind::normal);
            EXPECT_EQ(sound_count[5], sound5 + 1);
            // Level n is object n - 1: the level after the saved one.
            EXPECT_EQ(std::string(the_string), "L" + std::to_string(c.record.level));
        } else {
            EXPECT_EQ(player1.energy, 2);
            EXPECT_EQ(player1.lives, 4);
            EXPECT_EQ(player1.score, 1234);
            EXPECT_EQ(player1.room, room_kind::save_room);
            EXPECT_EQ(sound_count[5], sound5);
            EXPECT_STREQ(the_string, "before");
        }
    }
}

TEST_F(savegame_test, resuming_after_the_last_level_goes_to_the_ending) {
    named_levels lev;
    std::strcpy(the_string, "before");
    save_slot[0] = {1, 1, 2, 4321, 11};
    hero_in_save_room();
    test_point_at(170, 130);
    numberoflevels = 1;
    const int32_t sound5 = sound_count[5];
    bool transferred = false;
    try {
        go_to_level(numberoflevels);
    } catch (const stage_transfer& t) {
        transferred = true;
        EXPECT_EQ(t.next, stage::ending);
    }
    EXPECT_TRUE(transferred);
    EXPECT_EQ(numberoflevels, 11);  // as at the normal end of level 11
    EXPECT_EQ(player1.score, 4321);
    EXPECT_EQ(player1.lives, 2);
    EXPECT_EQ(player1.energy, 1);
    EXPECT_EQ(player1.room, room_kind::normal);
    EXPECT_EQ(sound_count[5], sound5 + 1);
    EXPECT_EQ(dp, nullptr);
    EXPECT_STREQ(the_string, "before");  // the menu backdrop (object 11) is not loaded as a level
}

TEST_F(savegame_test, failed_write_keeps_the_file_and_reports) {
    player1.x = player1.y = 0;
    ASSERT_EQ(save_game(1), 0);
    const auto before = unpacked("save.dat");
    hero_in_save_room();
    test_point_at(500, 200);
    {
        const no_room_for_files full;
        EXPECT_EQ(save_game(6), 1);
    }
    EXPECT_STREQ(sys_last_message, "Could not save game");
    EXPECT_EQ(unpacked("save.dat"), before);
    // Memory is updated and the tokens are spent all the same.
    EXPECT_EQ(save_slot[2].level, 6);
    EXPECT_EQ(player1.save_tokens, 0);
}

TEST_F(savegame_test, overlay_shows_the_sign_and_two_digits_per_point) {
    sys_set_palette(default_palette);
    ASSERT_NE(makecol(255, 255, 255), 5);
    ASSERT_NE(makecol(255, 255, 255), 0);
    memdat fake(defobj::save_sign + 1);
    fake.bitmap(defobj::save_sign, solid_bitmap(48, 46, 5));
    const scoped_set keep_def(def, fake.get());
    const scoped_set keep_swap(swap_screen, create_bitmap(screen_w, screen_h));
    clear(swap_screen);
    save_slot[1].level = 7;

    EXPECT_EQ(get_save(1), 0);
    EXPECT_EQ(get_save(2), 7);
    EXPECT_EQ(get_save(0), 0);
    EXPECT_EQ(get_save(4), 0);
    draw_save_room();
    const int corners[3][2] = {{150, 113}, {278, 273}, {490, 177}};
    for (const auto& c : corners) {
        EXPECT_EQ(getpixel(swap_screen, c[0], c[1]), 5);
        EXPECT_EQ(getpixel(swap_screen, c[0] + 47, c[1] + 45), 5);
        EXPECT_EQ(getpixel(swap_screen, c[0] - 1, c[1]), 0);
    }
    // "00" and "07": compare the drawn digits with the library font's own rendering.
    BITMAP* want = create_bitmap(16, 8);
    const int white = makecol(255, 255, 255);
    for (const char* text : {"00", "07"}) {
        clear_to_color(want, 5);
        textout_ex(want, font, text, 0, 0, white, -1);
        const int nx = text[1] == '0' ? 168 : 296, ny = text[1] == '0' ? 125 : 285;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(getpixel(swap_screen, nx + x, ny + y), getpixel(want, x, y)) << text << x << "," << y;
    }
    destroy_bitmap(want);
    destroy_bitmap(swap_screen);
}

TEST_F(savegame_test, s_held_beside_the_points_writes_the_file_only_when_it_changes) {
    auto inode = [] {
        struct stat st{};
        return stat("save.dat", &st) == 0 ? st.st_ino : ino_t(0);
    };
    auto level_of_point_3 = [] {
        const auto b = unpacked("save.dat");
        return b.size() == save_bytes ? get_le32(b.data() + 2 * save_record_bytes + 12) : -1;
    };
    hero_in_save_room();
    test_point_at(10, 10);  // beside every point
    ASSERT_EQ(save_game(3), 0);
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    // Every tick of a held S asks again: the file that holds these bytes is left as it is
    // (a new write would be a new file renamed into place).
    for (int tick = 0; tick < 50; ++tick) ASSERT_EQ(save_game(3), 0);
    EXPECT_EQ(inode(), first);
    // On a point the record changes: written.
    test_point_at(500, 200);
    ASSERT_EQ(save_game(7), 0);
    EXPECT_NE(inode(), first);
    EXPECT_EQ(level_of_point_3(), 7);
    // A file changed behind the game's back is written again.
    const ino_t second = inode();
    put_packed_file("save.dat", std::vector<unsigned char>(save_bytes, 1));
    ASSERT_EQ(save_game(7), 0);
    EXPECT_EQ(level_of_point_3(), 7);
    EXPECT_NE(inode(), second);
}
