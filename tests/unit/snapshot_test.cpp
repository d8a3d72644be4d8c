// The snapshot of play is complete: for every level's proof, play restored from a snapshot and
// run on with the same keys ends in exactly the state the first run reached, even when other
// play has changed every global in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay.h"
#include "core/rng.h"
#include "core/state.h"
#include "core/sys.h"
#include "game/loop.h"
#include "game/snapshot.h"
#include "game/stages.h"
#include "level/level.h"

namespace {

const std::string source_dir = KIPO_SOURCE_DIR;

struct held_keys {
    bool left = false, right = false, jump = false;
};

std::vector<held_keys> per_tick(const std::vector<replay_step>& steps) {
    std::vector<held_keys> out;
    for (const replay_step& s : steps)
        for (int n = 0; n < s.ticks; ++n) out.push_back({s.left, s.right, s.jump});
    return out;
}

// Runs ticks [from, to) with the script's keys, written to the key table only when the script
// presses or releases one (as the replay does). Returns false when play left the level.
bool run(const std::vector<held_keys>& keys, size_t from, size_t to, int& scroll) {
    held_keys last = from > 0 ? keys[from - 1] : held_keys{};
    for (size_t t = from; t < to; ++t) {
        const held_keys& k = keys[t];
        if (k.left != last.left) key[p1_key.left] = k.left;
        if (k.right != last.right) key[p1_key.right] = k.right;
        if (k.jump != last.jump) key[p1_key.jump] = k.jump;
        last = k;
        sys_advance_ticks(1);
        try {
            game_tick(scroll);
        } catch (stage_transfer&) {
            return false;
        }
        cycles -= 1;
    }
    return true;
}

class snapshot_of_play : public ::testing::TestWithParam<const char*> {};

TEST_P(snapshot_of_play, restored_play_runs_on_exactly_as_the_original) {
    const std::string name = GetParam();
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, name), steps, error)) << error;
    const std::vector<held_keys> keys = per_tick(steps);
    ASSERT_TRUE(replay_init());
    const int object = level_object_of(name);
    ASSERT_EQ(load_map_from_file(object), 0);
    const bool bonus = is_bonus_object(object);
    replay_begin(bonus ? 1 : object + 1, bonus);
    seed_game_rand(7);

    // A thousand ticks from a third of the way in (the proof's end is a transfer).
    const size_t from = keys.size() / 3;
    const size_t to = std::min(keys.size() - 1, from + 1000);
    int scroll = 0;
    ASSERT_TRUE(run(keys, 0, from, scroll)) << name << " ended before its snapshot";
    PLAY_SNAPSHOT start, first, second;
    take_snapshot(start, scroll);
    const bool first_stayed = run(keys, from, to, scroll);
    take_snapshot(first, scroll);

    // Other play in between: another level, other keys, another random sequence.
    load_map_from_file(object == levelobj::first_main ? levelobj::first_main + 1 : levelobj::first_main);
    clear_var();
    init_player();
    seed_game_rand(99);
    key[p1_key.right] = 1;
    key[p1_key.jump] = 1;
    int other_scroll = 5;
    std::vector<held_keys> other(300, held_keys{false, true, true});
    run(other, 1, other.size(), other_scroll);

    restore_snapshot(start, scroll);
    const bool second_stayed = run(keys, from, to, scroll);
    take_snapshot(second, scroll);
    EXPECT_EQ(first_stayed, second_stayed);
    EXPECT_TRUE(first == second) << name << ": play restored at tick " << from
                                 << " did not reach the same state at tick " << to;
    for (int k = 0; k < KEY_MAX; ++k) key[k] = 0;
}

const char* const proven_levels[] = {
    "level01", "level02", "level03", "level04", "level05", "level06", "level07", "level08",
    "level09", "level10", "level11", "bonus1",  "bonus2",  "bonus3",  "bonus4",  "bonus5",
    "bonus6",
};

INSTANTIATE_TEST_SUITE_P(content, snapshot_of_play, ::testing::ValuesIn(proven_levels),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The comparison itself can fail: one cell, one key, one field of the hero are each seen.
TEST(snapshot_compare, a_single_difference_shows) {
    ASSERT_TRUE(replay_init());
    ASSERT_EQ(load_map_from_file(levelobj::first_main), 0);
    PLAY_SNAPSHOT a, b;
    take_snapshot(a, 0);
    take_snapshot(b, 0);
    EXPECT_TRUE(a == b);
    b.cells[12345] += 1;
    EXPECT_FALSE(a == b);
    take_snapshot(b, 0);
    b.keys[KEY_Q] ^= 1;
    EXPECT_FALSE(a == b);
    take_snapshot(b, 0);
    b.hero.time = b.hero.time + 1;
    EXPECT_FALSE(a == b);
    take_snapshot(b, 1);
    EXPECT_FALSE(a == b);
}

}  // namespace
