// The level editor's model: every edit and its undo and redo over one small level (the level
// after undo is the same bytes as before), resizing, the properties form's refusals, files in
// both forms through the level tool's code, and the checks placed on the map.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/sys.h"
#include "leveltool.h"
#include "model.h"
#include "settings.h"

namespace {

namespace fs = std::filesystem;

// 20 x 15: grass floor in rows 13 and 14, two gems, a closed exit, a slime, a ledge.
LEVEL_FILE small_level(int width = 20) {
    // The width only stretches the floor. Gems, exit, ledge and slime keep their columns, so a
    // level made with width 40 has the same objects at the same cells as one with 20.
    LEVEL_FILE lev = new_level(width, 15);
    lev.name = "Small";
    lev.gems_needed = 2;
    for (int c = 0; c < width; ++c) lev.back_at(c, 13) = 2, lev.back_at(c, 14) = 5;
    lev.back_at(5, 12) = 217;
    lev.back_at(9, 12) = 217;
    lev.back_at(17, 12) = 222;
    lev.back_at(12, 9) = 188;
    lev.front_at(3, 11) = 101;
    // Row 13 begins at pixel 13 * 32 = 416. With y = 395 and a height of 20 the box ends at 415,
    // one pixel above the floor. The tests that move this enemy use 395 again to keep it there.
    LEVEL_ENEMY e{320, 13 * 32 - 1 - 20, 0, 0, 32, 20, 1, 4, 1};
    lev.enemies.push_back(e);
    return lev;
}

// Two levels count as equal when their file bytes are equal. The editor's own state, such as path,
// role and undo history, is not compared, so tests check those separately.
std::vector<unsigned char> bytes_of(const EDITOR& ed) { return level_bytes(ed.lev); }

struct temp_dir {
    fs::path path;
    temp_dir() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kipo_editor_XXXXXX";
        path = mkdtemp(name);
    }
    ~temp_dir() {
        // With an error_code, remove_all does not throw when a file cannot be deleted, which
        // matters in a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Gives a string and not a path, so the result can be joined into shell commands and expected
    // messages with +.
    std::string operator/(const std::string& f) const { return (path / f).string(); }
};

// A file that cannot be opened reads as an empty string, so the tests first assert that the file
// was written and only then compare contents.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct edit_case {
    const char* name;
    // The edit runs on small_level(40) and has to change the level's bytes and leave exactly one
    // undo step. An edit made of several calls must therefore group them itself.
    std::function<bool(EDITOR&)> edit;  // true when it reports a change
};

// Takes the messages of edits that are expected to succeed. The parameter is written to, so the
// calls need a real variable. Its text is not checked.
std::string no_message;

const edit_case edits[] = {
    {"pencil on the back layer", [](EDITOR& ed) { return pencil(ed, layer_id::back, 2, 4, 17); }},
    {"pencil on the front layer", [](EDITOR& ed) { return pencil(ed, layer_id::front, 0, 0, 120); }},
    {"erase a gem", [](EDITOR& ed) { return erase(ed, layer_id::back, 5, 12); }},
    {"rectangle fill, corners reversed", [](EDITOR& ed) { return rect_fill(ed, layer_id::back, 8, 6, 3, 2, 13); }},
    {"rectangle fill over the edge", [](EDITOR& ed) { return rect_fill(ed, layer_id::front, 17, 12, 40, 40, 203); }},
    {"flood fill of the sky", [](EDITOR& ed) { return flood_fill(ed, layer_id::back, 0, 0, 150); }},
    {"flood fill of the floor", [](EDITOR& ed) { return flood_fill(ed, layer_id::back, 0, 13, 14); }},
    {"a stroke of three cells", [](EDITOR& ed) {
         // The begin_step and end_step pair folds the three pencil calls, on two layers, into one
         // undo step. Without it the history would hold three steps and the size check would fail.
         begin_step(ed);
         // Each result gets its own variable so that all three cells are drawn. Chaining the calls
         // with && would stop at the first that reports no change.
         bool a = pencil(ed, layer_id::back, 1, 1, 2);
         bool b = pencil(ed, layer_id::back, 2, 1, 2);
         bool c = pencil(ed, layer_id::front, 3, 1, 2);
         end_step(ed);
         return a && b && c;
     }},
    {"place an enemy", [](EDITOR& ed) { return place_enemy(ed, 2, 10, 12, no_message) == 1; }},
    {"move an enemy", [](EDITOR& ed) { return move_enemy(ed, 0, 100, 395); }},
    {"drag an enemy in steps", [](EDITOR& ed) {
         // The slime goes from x 320 to 330 and then 340 at an unchanged y. One undo has to bring
         // it back to 320, not to the 330 in between.
         begin_step(ed);
         bool a = move_enemy(ed, 0, 330, 395), b = move_enemy(ed, 0, 340, 395);
         end_step(ed);
         return a && b;
     }},
    {"delete an enemy", [](EDITOR& ed) { return delete_enemy(ed, 0); }},
    {"enemy kind, delay and facing", [](EDITOR& ed) { return set_enemy(ed, 0, 4, 9, 0, no_message); }},
    {"hero start", [](EDITOR& ed) { return set_hero(ed, 200, 377, no_message); }},
    {"hero start beyond the first view moves the camera", [](EDITOR& ed) {
         // hero_x is relative to the camera, so the world position is the sum of both. The level
         // is 40 * 32 = 1280 pixels wide and the view 640, so x 1100 can only be shown with a
         // camera above 0.
         return set_hero(ed, 1100, 377, no_message) && ed.lev.camera_x > 0 && ed.lev.camera_x + ed.lev.hero_x == 1100;
     }},
    {"camera", [](EDITOR& ed) { return set_camera(ed, 32, 0, no_message); }},
    {"properties", [](EDITOR& ed) {
         // Starting from the level's present values keeps the untouched fields valid. The six
         // changed ones must still end up in a single step.
         PROPERTIES p = properties_of(ed.lev);
         p.name = "Renamed";
         p.time = "90";
         p.gems = "1";
         p.backdrop = "night";
         p.music = "2";
         p.facing = "left";
         return apply_properties(ed, p, no_message);
     }},
    {"resize smaller", [](EDITOR& ed) { return resize_level(ed, 12, 14, no_message); }},
    {"resize larger", [](EDITOR& ed) { return resize_level(ed, 30, 20, no_message); }},
    {"properties with a new size", [](EDITOR& ed) {
         // The form changes the size as well as the name here, and both must go back with one
         // undo. Width 25 cuts off columns 25 to 39, while all the objects lie further left.
         PROPERTIES p = properties_of(ed.lev);
         p.width = "25";
         p.name = "Wider";
         return apply_properties(ed, p, no_message);
     }},
};

}  // namespace

class editor_model : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, so this runs before every one of them and
    // not once for the whole group.
    void SetUp() override { sys_init_headless(); }
};

TEST_F(editor_model, every_edit_undoes_to_the_same_bytes_and_redoes) {
    for (const edit_case& c : edits) {
        SCOPED_TRACE(c.name);
        EDITOR ed;
        editor_reset(ed, small_level(40), "", "");  // wider than the screen: the camera can move
        const auto before = bytes_of(ed);
        EXPECT_FALSE(editor_modified(ed));
        const bool changed = c.edit(ed);
        // Kept before the undo, because redo is later compared with exactly these bytes.
        const auto after = bytes_of(ed);
        // A failed ASSERT leaves the whole test function, so the remaining entries of the table
        // are not run. SCOPED_TRACE names the entry that stopped it.
        ASSERT_TRUE(changed);
        ASSERT_NE(after, before);
        EXPECT_TRUE(editor_modified(ed));
        ASSERT_EQ(ed.undo_steps.size(), 1u) << "one edit, one step";
        ASSERT_TRUE(undo(ed));
        EXPECT_EQ(bytes_of(ed), before);
        // Modified means away from the last saved or loaded state, not that an edit once happened,
        // so undoing the only step clears it.
        EXPECT_FALSE(editor_modified(ed));
        // The history is empty now. A further undo has to report false and leave the level alone,
        // or the redo below would not give back the edited bytes.
        EXPECT_FALSE(undo(ed));
        ASSERT_TRUE(redo(ed));
        EXPECT_EQ(bytes_of(ed), after);
        EXPECT_FALSE(redo(ed));
    }
}

TEST_F(editor_model, edits_that_change_nothing_make_no_step) {
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    // Cell 5, 12 already holds the gem 217, so a pencil that writes the same tile must not add a
    // step that undoes nothing.
    EXPECT_FALSE(pencil(ed, layer_id::back, 5, 12, 217));   // the same tile
    EXPECT_FALSE(pencil(ed, layer_id::back, 20, 0, 2));     // outside
    EXPECT_FALSE(pencil(ed, layer_id::back, -1, 3, 2));
    EXPECT_FALSE(flood_fill(ed, layer_id::back, 0, 0, 0));  // sky is empty already
    EXPECT_FALSE(move_enemy(ed, 0, 320, 395));
    // The level has one enemy, at index 0, so index 3 is out of range and must be refused rather
    // than used.
    EXPECT_FALSE(delete_enemy(ed, 3));
    EXPECT_TRUE(ed.undo_steps.empty());
    EXPECT_FALSE(editor_modified(ed));
}

TEST_F(editor_model, hundreds_of_steps_undo_back_to_the_start_and_a_new_edit_drops_redo) {
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    // states[k] holds the bytes after k edits, with the untouched level at index 0.
    std::vector<std::vector<unsigned char>> states{bytes_of(ed)};
    for (int i = 0; i < 150; ++i) {
        // Each call must be a real change. Layer, column and row repeat together every 60 steps,
        // but the tile number has then moved on by 10: cell 0, 0 of the back layer gets 101 at i =
        // 0, 111 at i = 60 and 121 at i = 120.
        ASSERT_TRUE(pencil(ed, i % 2 ? layer_id::front : layer_id::back, i % 20, i % 12, 100 + i % 50 + 1));
        states.push_back(bytes_of(ed));
    }
    for (int i = 150; i > 0; --i) {
        ASSERT_TRUE(undo(ed));
        // Undoing edit i leads to the state before it. The first pass has i = 150, compares with
        // states[149] and reports itself as undo 1.
        ASSERT_EQ(bytes_of(ed), states[size_t(i - 1)]) << "after undo " << 151 - i;
    }
    EXPECT_FALSE(undo(ed));
    // Redoing only 70 of the 150 steps leaves 80 waiting, so the next edit has something to drop.
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(redo(ed));
    EXPECT_EQ(bytes_of(ed), states[70]);
    // After 70 edits this cell holds 111, from i = 60, so tile 2 is a change and starts a new
    // branch of the history. The redo below must then find nothing.
    pencil(ed, layer_id::back, 0, 0, 2);
    EXPECT_FALSE(redo(ed));
    // Beyond the limit the oldest steps go.
    for (size_t i = 0; i < undo_limit + 10; ++i) pencil(ed, layer_id::back, 0, 0, int32_t(1 + i % 2));
    // The loop writes 1 and 2 in turn, beginning with 1 because the cell already holds 2, so every
    // call adds a step. More than undo_limit steps were made, and the history must hold exactly
    // the limit.
    EXPECT_EQ(ed.undo_steps.size(), undo_limit);
}

TEST_F(editor_model, flood_fill_stays_inside_its_region) {
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    // The fill starts on tile 2 in row 13. That region is bounded by tile 5 in row 14 and by the
    // empty cells and gems of row 12.
    ASSERT_TRUE(flood_fill(ed, layer_id::back, 0, 13, 14));
    for (int c = 0; c < 20; ++c) {
        EXPECT_EQ(cell_at(ed.lev, layer_id::back, c, 13), 14);
        EXPECT_EQ(cell_at(ed.lev, layer_id::back, c, 14), 5);  // another tile: not filled
    }
    EXPECT_EQ(cell_at(ed.lev, layer_id::back, 5, 12), 217);
}

TEST_F(editor_model, resize_keeps_what_fits) {
    EDITOR ed;
    LEVEL_FILE lev = small_level();
    lev.camera_x = 0;
    editor_reset(ed, lev, "", "");
    std::string message;
    // Columns 8 to 19 and row 14 are cut off. The gem at column 5 stays, while the gem at column
    // 9, the ledge and the exit go.
    ASSERT_TRUE(resize_level(ed, 8, 14, message));
    EXPECT_EQ(ed.lev.width, 8);
    EXPECT_EQ(ed.lev.height, 14);
    EXPECT_EQ(cell_at(ed.lev, layer_id::back, 5, 12), 217);
    // This is the last cell that still fits in both directions, so a copy that mixed up the old
    // and new sizes would show here.
    EXPECT_EQ(cell_at(ed.lev, layer_id::back, 7, 13), 2);
    EXPECT_EQ(cell_at(ed.lev, layer_id::front, 3, 11), 101);
    // Eight cells end at pixel 8 * 32 = 256, left of the slime.
    EXPECT_TRUE(ed.lev.enemies.empty()) << "the slime at x 320 lies outside 8 cells";
    // The resize succeeds and still fills the message, so a caller that shows messages only on
    // failure would hide the loss.
    EXPECT_EQ(message, "1 enemy outside the new size removed");
    ASSERT_TRUE(resize_level(ed, 30, 20, message));
    EXPECT_EQ(cell_at(ed.lev, layer_id::back, 9, 12), 0) << "what was cut off does not come back";
    EXPECT_EQ(ed.lev.back.size(), 600u);
    // The camera stays inside a level that got smaller, and the hero where it stood.
    EDITOR wide;
    LEVEL_FILE w = new_level(60, 30);
    // The level is 1920 x 960 pixels, so this camera is within range. The hero's world position is
    // 1000 + 100 = 1100 and 200 + 100 = 300.
    w.camera_x = 1000, w.camera_y = 200, w.hero_x = 100, w.hero_y = 100;
    editor_reset(wide, w, "", "");
    // The new level is 960 x 640 pixels. With a view of 640 x 480 the camera can reach only x 320
    // and y 160, so both coordinates have to come down.
    ASSERT_TRUE(resize_level(wide, 30, 20, message));
    EXPECT_EQ(wide.lev.camera_x, camera_max_x(wide.lev));
    EXPECT_EQ(wide.lev.camera_y, camera_max_y(wide.lev));
    // World x 1100 no longer exists in a level 960 pixels wide. The expected value is min(1100,
    // 320 + 610) = 930, the furthest place at which the hero's box of 30 pixels still fits.
    EXPECT_EQ(wide.lev.camera_x + wide.lev.hero_x, std::min(1100, camera_max_x(wide.lev) + 610));
}

TEST_F(editor_model, the_form_refuses_bad_values_with_a_message_and_changes_nothing) {
    struct bad_case {
        const char* field;
        // A pointer to member lets one loop overwrite any field. This works because the form keeps
        // every entry as text, numbers included, so that bad input such as 12a can be held and
        // quoted back.
        std::string PROPERTIES::*member;
        std::string value;
        std::string message_start;
    };
    // The numeric cases sit just outside the limits: 0 and 301 for a width of 1 to 300, 0 and 3601
    // for a time of 1 to 3600, and 32 characters for a name of at most 31.
    const bad_case cases[] = {
        {"width zero", &PROPERTIES::width, "0", "width: '0' is not a whole number from 1 to 300"},
        {"width too big", &PROPERTIES::width, "301", "width:"},
        {"width not a number", &PROPERTIES::width, "12a", "width: '12a'"},
        {"height empty", &PROPERTIES::height, "", "height: ''"},
        {"time zero", &PROPERTIES::time, "0", "time: '0'"},
        {"time negative", &PROPERTIES::time, "-5", "time:"},
        {"time above what the game counts down", &PROPERTIES::time, "3601", "time: '3601' is not a number of seconds from 1 to 3600"},
        {"gems negative", &PROPERTIES::gems, "-1", "gems: '-1'"},
        {"backdrop unknown", &PROPERTIES::backdrop, "jungle", "backdrop: 'jungle' is not a backdrop"},
        {"backdrop not a backdrop object", &PROPERTIES::backdrop, "4", "backdrop: '4'"},
        {"music not a number", &PROPERTIES::music, "loud", "music: 'loud'"},
        {"facing", &PROPERTIES::facing, "up", "facing: 'up' is not right or left"},
        {"name too long", &PROPERTIES::name, std::string(32, 'n'), "name: at most 31 characters (this one has 32)"},
        {"name with a line break", &PROPERTIES::name, "two\nlines", "name: only printable characters"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.field);
        EDITOR ed;
        editor_reset(ed, small_level(), "", "");
        const auto before = bytes_of(ed);
        PROPERTIES p = properties_of(ed.lev);
        p.time = "77";  // a good change that must not be applied either
        // Set after p.time, so that in the time cases the bad value replaces the 77 and not the
        // other way round.
        p.*c.member = c.value;
        std::string message;
        EXPECT_FALSE(apply_properties(ed, p, message));
        // Only the beginning has to match. A message shorter than the expected start compares
        // unequal, so it fails as well.
        EXPECT_EQ(message.compare(0, c.message_start.size(), c.message_start), 0) << message;
        EXPECT_EQ(bytes_of(ed), before);
        EXPECT_TRUE(ed.undo_steps.empty());
    }
    // Good values in other spellings are taken.
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    PROPERTIES p = properties_of(ed.lev);
    // Spaces around a number are ignored, a backdrop name matches in any case and is stored as its
    // number, here 10, and the facing can be given as a number instead of a word.
    p.width = " 22 ";
    p.backdrop = "Cave";
    p.facing = "1";
    std::string message;
    ASSERT_TRUE(apply_properties(ed, p, message)) << message;
    EXPECT_EQ(ed.lev.width, 22);
    EXPECT_EQ(ed.lev.background, 10);
    EXPECT_EQ(ed.lev.facing, 1);
}

TEST_F(editor_model, hero_camera_and_enemy_refusals) {
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    std::string message;
    EXPECT_FALSE(set_hero(ed, 630, 377, message));  // its box would leave the 640 pixels of the map
    EXPECT_EQ(message, "the hero must start inside the map");
    EXPECT_FALSE(set_camera(ed, 10, 0, message));  // a 20 x 15 level never scrolls
    EXPECT_EQ(message, "the camera must lie in x 0..0 and y 0..0 for this size");
    EXPECT_FALSE(set_enemy(ed, 0, 7, 4, 0, message));
    EXPECT_EQ(message, "enemy kind 7 has no picture (1 to 4)");
    EXPECT_FALSE(set_enemy(ed, 0, 1, 0, 0, message));
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(message.rfind("delay 0:", 0), 0u);
    // Column 25 is outside the 20 columns. place_enemy returns the new enemy's index, so failure
    // is -1 and not 0, which is a valid index.
    EXPECT_EQ(place_enemy(ed, 1, 25, 3, message), -1);
    EXPECT_TRUE(ed.undo_steps.empty());
    // A new enemy stands on the floor below the cell it was put in, as floor= does.
    const int i = place_enemy(ed, 3, 4, 12, message);
    // The slime has index 0, so the new enemy must be 1. This is an ASSERT because the next line
    // uses that index.
    ASSERT_EQ(i, 1);
    // The reference is good only while the enemies vector keeps its storage, so code that adds or
    // removes enemies must not go on using it.
    const LEVEL_ENEMY& e = ed.lev.enemies[1];
    // The left edge of column 4 is 4 * 32 = 128.
    EXPECT_EQ(e.x, 128);
    EXPECT_EQ(e.y + e.y_offset + e.height, 13 * 32 - 1);
    // x 140 lies within the box that starts at 128. Five pixels below its top is a hit, and 40
    // above it must give -1.
    EXPECT_EQ(enemy_at(ed.lev, 140, e.y + 5), 1);
    EXPECT_EQ(enemy_at(ed.lev, 140, e.y - 40), -1);
    // A new kind keeps the box's bottom on the floor.
    ASSERT_TRUE(set_enemy(ed, 1, 4, 4, 1, message));
    EXPECT_EQ(ed.lev.enemies[1].y + ed.lev.enemies[1].height, 13 * 32 - 1);
    // The camera of a wide level moves and the hero keeps its world place, while it stays in view.
    EDITOR wide;
    editor_reset(wide, new_level(60, 30), "", "");
    ASSERT_TRUE(set_camera(wide, 0, 100, message)) << message;
    // hero_y is relative to the camera, so moving the camera down by 100 has to lower it by 100,
    // from 377 to 277, for the hero to stay in place.
    EXPECT_EQ(wide.lev.camera_y + wide.lev.hero_y, 377);
    // A level of 60 columns allows a camera x of 500. The refusal comes from the hero's start,
    // which set_camera does not move along.
    EXPECT_FALSE(set_camera(wide, 500, 0, message));
    EXPECT_EQ(message, "the hero's start would leave the first view: move the hero first");
}

TEST_F(editor_model, text_to_editor_to_lev_to_text_is_identical_and_the_lev_is_kipolevels) {
    temp_dir dir;
    // A canonical text: what kipolevel decompile writes.
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    const std::string text = level_text(ed);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before open_level reads it.
    std::ofstream(dir / "a.txt", std::ios::binary) << text;

    EDITOR opened;
    std::string message;
    ASSERT_TRUE(open_level(dir / "a.txt", opened, message)) << message;
    EXPECT_FALSE(editor_modified(opened));
    // The same two calls handle both forms, and the file's extension decides which. The level goes
    // from text to lev and back, so a value lost in either form shows up in b.txt.
    ASSERT_TRUE(save_level(dir / "a.lev", opened, message)) << message;
    EDITOR back;
    ASSERT_TRUE(open_level(dir / "a.lev", back, message)) << message;
    ASSERT_TRUE(save_level(dir / "b.txt", back, message)) << message;
    EXPECT_EQ(read_file(dir / "b.txt"), text);
    // The save must not leave its temporary file beside the finished one.
    EXPECT_FALSE(fs::exists(dir / "b.txt.tmp~"));

    // kipolevel compiles the same text to the very same file, and decompiles it to the same text.
    const std::string cmd = "./kipolevel compile '" + (dir / "a.txt") + "' '" + (dir / "k.lev") + "' && ./kipolevel decompile '" +
                            (dir / "a.lev") + "' '" + (dir / "k.txt") + "'";
    // The tool is started by a relative path, so the test has to run in the folder that holds
    // kipolevel. Through the && the status is 0 only when both commands succeed.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read_file(dir / "k.lev"), read_file(dir / "a.lev"));
    EXPECT_EQ(read_file(dir / "k.txt"), text);
}

TEST_F(editor_model, an_unusual_lev_file_saves_back_byte_for_byte) {
    temp_dir dir;
    LEVEL_FILE lev = small_level();
    // These values do not occur in an ordinary level: text after the name, another line end, extra
    // bytes at the end and a facing other than 0 or 1. The editor must carry them along without
    // tidying them up.
    lev.name_rest = " and more than fits";
    lev.line_end = "\r\n";
    lev.trailing = {1, 2, 3};
    lev.unused1 = 7;
    lev.facing = 5;
    // Written without the editor, so the reference file does not depend on the code under test.
    ASSERT_TRUE(write_level_file((dir / "odd.lev").c_str(), lev));
    EDITOR ed;
    std::string message;
    ASSERT_TRUE(open_level(dir / "odd.lev", ed, message)) << message;
    ASSERT_TRUE(save_level(dir / "again.lev", ed, message)) << message;
    EXPECT_EQ(read_file(dir / "again.lev"), read_file(dir / "odd.lev"));
    ASSERT_TRUE(save_level(dir / "odd.txt", ed, message));
    EDITOR text;
    ASSERT_TRUE(open_level(dir / "odd.txt", text, message)) << message;
    // The text form has to carry the odd values too, so the reopened text must give the same bytes
    // as the level built above.
    EXPECT_EQ(level_bytes(text.lev), level_bytes(lev));
}

TEST_F(editor_model, files_that_do_not_load_say_why_and_keep_the_level) {
    temp_dir dir;
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    const auto before = bytes_of(ed);
    std::string message;
    EXPECT_FALSE(open_level(dir / "missing.lev", ed, message));
    EXPECT_NE(message.find("missing.lev"), std::string::npos);
    std::ofstream(dir / "bad.txt") << "name: x\nsize: 0 3\n";
    EXPECT_FALSE(open_level(dir / "bad.txt", ed, message));
    // The position is line and column, both counted from 1. In "size: 0 3" the 0 is the seventh
    // character of the second line, hence 2:7.
    EXPECT_EQ(message, (dir / "bad.txt") + ":2:7: width 0 outside 1..300");
    std::ofstream(dir / "short.lev") << "slh.abc";
    EXPECT_FALSE(open_level(dir / "short.lev", ed, message));
    // Compared after all three failed loads, so none of them may have replaced the level, even
    // partly.
    EXPECT_EQ(bytes_of(ed), before);
    EXPECT_FALSE(save_level(dir / "no/such/folder/x.lev", ed, message));
    EXPECT_TRUE(editor_modified(ed) == false);
}

TEST_F(editor_model, saving_marks_the_level_unmodified_and_undo_past_it_marks_it_again) {
    temp_dir dir;
    EDITOR ed;
    editor_reset(ed, small_level(), "", "");
    pencil(ed, layer_id::back, 1, 1, 2);
    std::string message;
    // Saving moves the unmodified mark to the present step and keeps the history, so the undo
    // below still works.
    ASSERT_TRUE(save_level(dir / "s.lev", ed, message));
    EXPECT_FALSE(editor_modified(ed));
    EXPECT_EQ(ed.path, dir / "s.lev");
    undo(ed);
    // The level is back to its first bytes, but the file on disk now has the pencil's tile, so the
    // editor has to count it as unsaved.
    EXPECT_TRUE(editor_modified(ed));
    redo(ed);
    EXPECT_FALSE(editor_modified(ed));
}

TEST_F(editor_model, the_role_of_a_text_source_survives_and_steers_the_checks) {
    temp_dir dir;
    EDITOR ed;
    LEVEL_FILE lev = small_level();
    lev.back_at(17, 12) = 0;  // no exit: a fault for a level, fine for a backdrop
    editor_reset(ed, lev, "", "");
    auto has = [](const std::vector<PROBLEM>& ps, const std::string& t) {
        for (const PROBLEM& p : ps)
            if (p.text.find(t) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(level_problems(ed), "no exit"));
    // The role belongs to the editor's state and not to the level, so changing it alters the
    // outcome of the checks without an edit.
    ed.role = "backdrop";
    EXPECT_FALSE(has(level_problems(ed), "no exit"));
    std::string message;
    ASSERT_TRUE(save_level(dir / "b.txt", ed, message));
    EDITOR again;
    ASSERT_TRUE(open_level(dir / "b.txt", again, message));
    EXPECT_EQ(again.role, "backdrop");
}

TEST_F(editor_model, problems_point_at_their_cells) {
    EDITOR ed;
    LEVEL_FILE lev = small_level();
    lev.gems_needed = 0;            // a closed exit that never opens: at the exit's cell
    // 64 pixels are two rows: y goes from 395 to 331, which is still row 10 for the check below.
    lev.enemies[0].y -= 64;         // an enemy in the air
    lev.hero_y = 200;               // a hero in the air
    editor_reset(ed, lev, "", "");
    const std::vector<PROBLEM> ps = level_problems(ed);
    bool exit_seen = false, enemy_seen = false, hero_seen = false;
    for (const PROBLEM& p : ps) {
        if (p.text.find("closed exit never opens") != std::string::npos) {
            exit_seen = true;
            EXPECT_EQ(p.place, PROBLEM::cell);
            EXPECT_EQ(p.col, 17);
            EXPECT_EQ(p.row, 12);
        }
        if (p.text.find("does not stand on a floor") != std::string::npos) {
            enemy_seen = true;
            EXPECT_EQ(p.place, PROBLEM::enemy_box);
            EXPECT_EQ(p.enemy, 0);
            EXPECT_EQ(p.col, 10);
            EXPECT_EQ(p.row, (lev.enemies[0].y) / 32);
        }
        if (p.text.find("in the air") != std::string::npos) {
            hero_seen = true;
            EXPECT_EQ(p.place, PROBLEM::hero);
            // The hero is reported at the cell of a point inside its box, not of its corner: 55 /
            // 32 gives column 1 and 220 / 32 gives row 6.
            EXPECT_EQ(p.col, (40 + 15) / 32);
            EXPECT_EQ(p.row, (200 + 20) / 32);
        }
    }
    // The checks inside the loop run only for problems that were found. Without these flags a
    // missing problem would pass unnoticed.
    EXPECT_TRUE(exit_seen && enemy_seen && hero_seen) << ps.size() << " problems";
    // A good level has none.
    EDITOR good;
    editor_reset(good, small_level(), "", "");
    for (const PROBLEM& p : level_problems(good)) ADD_FAILURE() << p.text;
}

TEST_F(editor_model, the_palette_holds_every_named_tile_once_in_its_group) {
    size_t total = 0;
    // One counter for each id from 0 to 223. The ids from the palette are used directly as
    // indexes, so a larger id needs a larger vector.
    std::vector<int> seen(224, 0);
    for (const TILE_GROUP& g : tile_groups()) {
        EXPECT_FALSE(g.ids.empty()) << g.name;
        for (int32_t id : g.ids) ++seen[size_t(id)], ++total;
    }
    // Id 0 is the empty cell and is left out. A named tile must be counted once, so 2 means it
    // sits in two groups, and an id without a tile must not appear at all.
    for (int32_t id = 1; id < 224; ++id) EXPECT_EQ(seen[size_t(id)], tile_by_id(id) ? 1 : 0) << id;
    const auto& groups = tile_groups();
    // An ASSERT, because the lines below index groups 0 to 6. They also fix the order of the
    // groups.
    ASSERT_EQ(groups.size(), 7u);
    auto in = [&](size_t g, int32_t id) {
        return std::find(groups[g].ids.begin(), groups[g].ids.end(), id) != groups[g].ids.end();
    };
    EXPECT_TRUE(in(0, 2));     // grass_top: ground
    EXPECT_TRUE(in(1, 97));    // block1
    EXPECT_TRUE(in(1, 216));   // switch1
    EXPECT_TRUE(in(1, 185));   // block2_open
    EXPECT_TRUE(in(3, 188));   // a ledge
    EXPECT_TRUE(in(4, 204));   // floor spikes
    EXPECT_TRUE(in(5, 217));   // gem
    EXPECT_TRUE(in(6, 222) && in(6, 223));
    EXPECT_EQ(tile_label(217), "gem");
    EXPECT_EQ(tile_label(0), "empty");
}

TEST(editor_settings, read_back_and_bad_values_keep_the_defaults) {
    EDITOR_SETTINGS s;
    s.zoom = 2;
    s.grid = false;
    s.last_dir = "/home/x/levels";
    s.solver_seconds = 30;
    EDITOR_SETTINGS t = parse_settings(format_settings(s));
    EXPECT_EQ(t.zoom, 2);
    EXPECT_FALSE(t.grid);
    EXPECT_EQ(t.last_dir, "/home/x/levels");
    EXPECT_EQ(t.solver_seconds, 30);
    // The bad lines must not stop the parsing or spoil the other settings: zoom 3 ends as 1 and
    // solver_seconds 0 as the default.
    EDITOR_SETTINGS d = parse_settings("zoom = 3\ngrid = yes\nsolver_seconds = 0\nnonsense\n");
    EXPECT_EQ(d.zoom, 1);
    EXPECT_TRUE(d.grid);
    EXPECT_EQ(d.solver_seconds, EDITOR_SETTINGS().solver_seconds);
    // Only the last extension is replaced, so the dot inside the name stays. In the next path the
    // only dot belongs to a folder, so nothing is cut and the ending is just added.
    EXPECT_EQ(proof_path("/a/b/my.level.lev"), "/a/b/my.level.solution.txt");
    EXPECT_EQ(proof_path("/a.b/lev"), "/a.b/lev.solution.txt");
}
