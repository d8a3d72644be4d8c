// Items, switches and the exit: every row of the item table, the map changes, the gem burst.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "game/stages.h"
#include "game/startup.h"
#include "core/state.h"
#include "world/items.h"
#include "world/particles.h"
#include "world_fixture.h"

namespace {

// The fields get_item may change.
struct hero {
    // A field added here must also go into read_hero(), write_hero(), base and the printer. The
    // order matters as well, because base and read_hero() fill the struct by position.
    int32_t lives, energy, max_jump, score, save_tokens, gems, gems_needed, invincible,
        invincible_time, switch1, switch2, switch3, time;
    room_kind room;
    // The comparison is over raw bytes, so it covers every field without naming them. It depends
    // on the struct having no padding: a member of another size could introduce bytes that differ
    // between equal heroes.
    bool operator==(const hero& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

std::ostream& operator<<(std::ostream& os, const hero& h) {
    // GoogleTest uses this operator to show both heroes when a comparison fails. Of the two values
    // labelled time, the first is invincible_time and the second the level clock.
    return os << "lives " << h.lives << " energy " << h.energy << " max_jump " << h.max_jump
              << " score " << h.score << " tokens " << h.save_tokens << " gems " << h.gems << "/"
              << h.gems_needed << " invincible " << h.invincible << " time " << h.invincible_time
              << " switches " << h.switch1 << h.switch2 << h.switch3 << " time " << h.time
              << " room " << static_cast<int>(h.room);
}

hero read_hero() {
    // The values must follow the declaration order of hero. Nearly all are int32_t, so two swapped
    // entries would still compile and only show up as odd test failures.
    return hero{player1.lives,       player1.energy,    player1.max_jump,  player1.score,
                player1.save_tokens, player1.gems,      player1.gems_needed, player1.invincible,
                player1.invincible_time, player1.switch1, player1.switch2, player1.switch3,
                player1.time,        player1.room};
}

void write_hero(const hero& h) {
    // The counterpart of read_hero(): it must set each field read there, or a case's start value
    // would never reach player1 and the comparison would be against whatever reset_hero() left.
    player1.lives = h.lives;
    player1.energy = h.energy;
    player1.max_jump = h.max_jump;
    player1.score = h.score;
    player1.save_tokens = h.save_tokens;
    player1.gems = h.gems;
    player1.gems_needed = h.gems_needed;
    player1.invincible = h.invincible;
    player1.invincible_time = h.invincible_time;
    player1.switch1 = h.switch1;
    player1.switch2 = h.switch2;
    player1.switch3 = h.switch3;
    player1.time = h.time;
    player1.room = h.room;
}

// The values leave room for each item to act: energy 2 can still rise to 3, and with 0 of 3 gems a
// single gem is not the last one. A case needing another situation changes it through its start
// edit.
constexpr hero base{3, 2, 75, 100, 0, 0, 3, 0, -1, 0, 0, 0, 100, room_kind::normal};

using edit = std::function<void(hero&)>;
void same(hero&) {}

struct item_case {
    const char* what;
    int16_t id;
    edit start;   // changes to `base` before the pick-up
    edit change;  // what the pick-up changes
    // The sound numbers expected, in order. An empty list means the item must stay silent, which
    // the cases that do nothing rely on.
    std::vector<int> sounds;
};

class item_test : public ::testing::Test {
protected:
    void SetUp() override {
        reset_world();
        // ax and ay bound the part of map that switches and the exit change. With 10 x 10, indices
        // 0..9 are inside, and tests put tiles at row or column 10 to show that those stay.
        ax = ay = 10;
    }
};

class item_table : public item_test, public ::testing::WithParamInterface<item_case> {};

TEST_P(item_table, effect_and_sound) {
    const item_case& c = GetParam();
    hero start = base;
    c.start(start);
    write_hero(start);
    // The expectation starts from the case's own start, not from base, so change lists only what
    // the item alters. For 213 at 4 the start has invincible 1 and time 4, and the change needs to
    // state only the 14.
    hero want = start;
    c.change(want);
    sound_log sounds;
    get_item(c.id);
    EXPECT_EQ(read_hero(), want) << c.what;
    EXPECT_EQ(sounds.played(), c.sounds) << c.what;
}

// Several items depend on the state they meet. 213 sets the time to 10 when it is 0 or below, so
// -7 gives 10 and not 3, but adds 10 to a running time. 217 always scores 5, yet counts the gem
// only below the target, and reaching it plays 0 instead of 12. 219 at 3570 would give 3630 and is
// held at 3600, still with its sound.
INSTANTIATE_TEST_SUITE_P(
    table, item_table,
    ::testing::Values(
        item_case{"205 extra life", 205, same, [](hero& h) { h.lives += 1; }, {10}},
        item_case{"205 has no upper limit", 205, [](hero& h) { h.lives = 99; },
                  [](hero& h) { h.lives = 100; }, {10}},
        item_case{"206 third switch", 206, same, [](hero& h) { h.switch3 = 1; }, {9}},
        item_case{"207 jump item", 207, same, [](hero& h) { h.max_jump = 111; }, {8}},
        item_case{"208 points", 208, same, [](hero& h) { h.score += 5; }, {8}},
        item_case{"209 first save token", 209, same, [](hero& h) { h.save_tokens = 1; }, {1}},
        item_case{"209 third save token", 209, [](hero& h) { h.save_tokens = 2; },
                  [](hero& h) { h.save_tokens = 3; }, {1}},
        item_case{"209 at three tokens does nothing", 209, [](hero& h) { h.save_tokens = 3; },
                  same, {}},
        item_case{"210 energy below 3", 210, same, [](hero& h) { h.energy = 3; }, {7}},
        item_case{"210 energy at 3 gives 30 points", 210, [](hero& h) { h.energy = 3; },
                  [](hero& h) { h.score += 30; }, {7}},
        item_case{"211 second switch", 211, same, [](hero& h) { h.switch2 = 1; }, {9}},
        item_case{"212 points", 212, same, [](hero& h) { h.score += 10; }, {8}},
        item_case{"213 invincibility at -1", 213, same,
                  [](hero& h) { h.invincible = 1; h.invincible_time = 10; }, {3}},
        item_case{"213 invincibility at 0", 213, [](hero& h) { h.invincible_time = 0; },
                  [](hero& h) { h.invincible = 1; h.invincible_time = 10; }, {3}},
        item_case{"213 invincibility at 4 adds 10", 213,
                  [](hero& h) { h.invincible = 1; h.invincible_time = 4; },
                  [](hero& h) { h.invincible_time = 14; }, {3}},
        item_case{"213 invincibility at -7", 213, [](hero& h) { h.invincible_time = -7; },
                  [](hero& h) { h.invincible = 1; h.invincible_time = 10; }, {3}},
        item_case{"214 points", 214, same, [](hero& h) { h.score += 15; }, {8}},
        item_case{"215 points", 215, same, [](hero& h) { h.score += 5; }, {8}},
        item_case{"216 first switch", 216, same, [](hero& h) { h.switch1 = 1; }, {9}},
        item_case{"217 gem", 217, same, [](hero& h) { h.score += 5; h.gems = 1; }, {12}},
        item_case{"217 last gem", 217, [](hero& h) { h.gems = 2; },
                  [](hero& h) { h.score += 5; h.gems = 3; }, {0}},
        item_case{"217 gem at the target", 217, [](hero& h) { h.gems = 3; },
                  [](hero& h) { h.score += 5; }, {12}},
        item_case{"217 gem with no gems needed", 217, [](hero& h) { h.gems_needed = 0; },
                  [](hero& h) { h.score += 5; }, {12}},
        item_case{"218 points", 218, same, [](hero& h) { h.score += 15; }, {8}},
        item_case{"219 clock", 219, same, [](hero& h) { h.time += 60; }, {11}},
        // Never past the most a level may give, so the level-end count stays short.
        item_case{"219 clock near the top stops at 3600", 219, [](hero& h) { h.time = 3570; },
                  [](hero& h) { h.time = 3600; }, {11}},
        item_case{"219 clock at 3600 adds nothing", 219, [](hero& h) { h.time = 3600; }, same, {11}},
        item_case{"220 points", 220, same, [](hero& h) { h.score += 20; }, {8}},
        item_case{"221 bonus", 221, same, [](hero& h) { h.room = room_kind::bonus_taken; }, {6}},
        item_case{"221 bonus in the save room", 221, [](hero& h) { h.room = room_kind::save_room; },
                  [](hero& h) { h.room = room_kind::bonus_taken; }, {6}},
        item_case{"221 bonus in a custom level does nothing", 221, [](hero& h) { h.room = room_kind::custom; },
                  same, {}},
        item_case{"222 closed exit does nothing", 222, [](hero& h) { h.gems = 3; }, same, {}},
        item_case{"224 does nothing", 224, same, same, {}},
        item_case{"204 does nothing", 204, same, same, {}},
        item_case{"0 does nothing", 0, same, same, {}}),
    [](const ::testing::TestParamInfo<item_case>& i) { return "case" + std::to_string(i.index); });

// Switches: one pass over map within ax x ay, both ways, mask untouched.
struct switch_case {
    int16_t id;
    int32_t closed, open;
    // A pointer to member lets one test body check whichever of the three switch fields the row
    // names.
    int32_t hero::*flag;
};

class switch_table : public item_test, public ::testing::WithParamInterface<switch_case> {};

TEST_P(switch_table, toggles_both_ways) {
    const switch_case& c = GetParam();
    // Both tiles of the pair are present at once, so the swap must decide each cell once. Turning
    // all 97 into 184 and then all 184 into 97 would leave both cells at 97.
    map[0][0] = c.closed;
    map[9][9] = c.open;
    map[5][5] = c.closed == 97 ? 98 : 97;  // another pair stays
    map[0][10] = c.closed;                 // outside the level's 10 x 10
    map[10][0] = c.open;
    mask[1][1] = c.closed;
    get_item(c.id);
    EXPECT_EQ(read_hero().*c.flag, 1);
    EXPECT_EQ(map[0][0], c.open);
    EXPECT_EQ(map[9][9], c.closed);
    EXPECT_EQ(map[5][5], c.closed == 97 ? 98 : 97);
    EXPECT_EQ(map[0][10], c.closed);
    EXPECT_EQ(map[10][0], c.open);
    EXPECT_EQ(mask[1][1], c.closed);
    get_item(c.id);  // a second switch of the same colour reverses it
    EXPECT_EQ(map[0][0], c.closed);
    EXPECT_EQ(map[9][9], c.open);
    // The flag records that the switch was taken and is not a toggle: it stays 1 although the
    // second pick-up has put the tiles back.
    EXPECT_EQ(read_hero().*c.flag, 1);
}

// Each switch has its own pair, and the open id is the closed one plus 87: 97 and 184, 98 and 185,
// 99 and 186.
INSTANTIATE_TEST_SUITE_P(table, switch_table,
                         ::testing::Values(switch_case{216, 97, 184, &hero::switch1},
                                           switch_case{211, 98, 185, &hero::switch2},
                                           switch_case{206, 99, 186, &hero::switch3}));

TEST_F(item_test, last_gem_opens_the_exit_in_map_only) {
    // Two gems are needed so that the first can show the exit still closed. The second reaches the
    // target and must open both exits inside the level, including the one in its last row.
    player1.gems_needed = 2;
    player1.gems = 0;
    map[3][4] = tile::exit_closed;
    map[9][0] = tile::exit_closed;
    map[0][10] = tile::exit_closed;  // outside the level
    mask[3][4] = tile::exit_closed;
    get_item(tile::gem);
    EXPECT_EQ(map[3][4], tile::exit_closed);  // one gem short
    get_item(tile::gem);
    EXPECT_EQ(map[3][4], tile::exit_open);
    EXPECT_EQ(map[9][0], tile::exit_open);
    EXPECT_EQ(map[0][10], tile::exit_closed);
    EXPECT_EQ(mask[3][4], tile::exit_closed);
}

TEST_F(item_test, every_gem_starts_a_burst_at_the_hero_centre) {
    player1.x = 200;
    player1.y = 150;
    player1.gems_needed = 1;
    // Bursts use the slots from 1 upwards. Slot 0 is filled with a recognisable pattern and
    // compared at the end, so any write to it is noticed.
    std::memset(&particle[0], 0x5a, sizeof particle[0]);
    const PARTICLE slot0 = particle[0];
    particle[1].life = 0;
    for (int gem = 1; gem <= 3; ++gem) {  // the last gem and gems past the target alike
        get_item(tile::gem);
        EXPECT_EQ(numberofparticles, gem);
        // All sparks of a burst start from one point, 16 pixels right of and below the hero's
        // position: 200 + 16 and 150 + 16, held as Allegro fixed-point numbers.
        for (const SPARK& s : particle[gem].sparks) {
            EXPECT_EQ(s.x, itofix(216));
            EXPECT_EQ(s.y, itofix(166));
        }
    }
    EXPECT_EQ(std::memcmp(&particle[0], &slot0, sizeof slot0), 0);
}

// No free slot with 49 bursts alive: no burst, the rest of the gem still happens.
TEST_F(item_test, gem_with_49_bursts_alive_starts_none) {
    numberofparticles = 49;
    for (int i = 1; i <= 49; ++i) particle[i].life = i;
    // A marker in the last slot: a burst started despite the full table would overwrite it with
    // the hero's centre.
    particle[49].sparks[0].x = 12345;
    player1.gems_needed = 1;
    sound_log sounds;
    get_item(tile::gem);
    EXPECT_EQ(numberofparticles, 49);
    EXPECT_EQ(particle[49].sparks[0].x, 12345);
    EXPECT_EQ(particle[49].life, 49);
    EXPECT_EQ(player1.score, 5);
    EXPECT_EQ(player1.gems, 1);
    // With one gem needed this pick-up is also the last, hence sound 0 rather than 12. The full
    // table must not suppress the score, the count or the sound.
    EXPECT_EQ(sounds.played(), std::vector<int>{0});
    // Only the count is lowered; slot 49 keeps its life of 49. The next burst still takes that
    // slot, so numberofparticles decides whether there is room. Its sparks start at 16 because the
    // hero is at x 0.
    numberofparticles = 48;  // one slot free again
    get_item(tile::gem);
    EXPECT_EQ(numberofparticles, 49);
    EXPECT_EQ(particle[49].sparks[0].x, itofix(16));
}

// The open exit plays 4 and hands over to the level change, which never comes back.
TEST_F(item_test, open_exit_ends_in_a_transfer) {
    init_headless();  // the level change loads the menu backdrop
    player1.room = room_kind::save_room;  // leaving the save room of level 1: straight to the menu
    numberoflevels = 1;
    sound_log sounds;
    // The transfer is an exception, so get_item() does not return from an open exit, and code
    // placed after the call would not run.
    EXPECT_THROW(get_item(tile::exit_open), stage_transfer);
    const std::vector<int> played = sounds.played();
    // Only sound 4 is counted, since the level change may add sounds of its own to the log.
    EXPECT_EQ(std::count(played.begin(), played.end(), 4), 1);
}

}  // namespace
