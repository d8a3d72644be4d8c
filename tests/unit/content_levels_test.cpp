// Every main and bonus level is proven finishable: its solution script, replayed through the
// real tick, collects the gems and reaches the open exit in time (a bonus level: stays alive
// until its view stops). A level without a script fails, so a missing proof shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_replay.h"
#include "core/state.h"

namespace {

const std::string source_dir = KIPO_SOURCE_DIR;


class level_solution : public ::testing::TestWithParam<const char*> {};

TEST_P(level_solution, finishes_the_level) {
    const std::string name = GetParam();
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, name), steps, error)) << error;
    ASSERT_FALSE(steps.empty()) << name << ": the script is empty";
    const int object = level_object_of(name);
    ASSERT_GE(object, 0);
    const replay_result r = replay_object(object, steps);
    EXPECT_TRUE(r.passed) << name << ": " << r.reason << " after " << r.ticks << " ticks, gems "
                          << r.gems << "/" << r.gems_needed << ", time left " << r.time_left;
}

INSTANTIATE_TEST_SUITE_P(content, level_solution, ::testing::ValuesIn(proof_names),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The check can fail: the first level's proof cut short, or sent the wrong way, does not pass.
TEST(content_replay, broken_scripts_do_not_pass) {
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, "level01"), steps, error)) << error;
    long total = 0;
    for (const replay_step& s : steps) total += s.ticks;
    std::vector<replay_step> cut;
    long kept = 0;
    for (replay_step s : steps) {
        if (kept >= total - 1) break;
        if (kept + s.ticks > total - 1) s.ticks = int(total - 1 - kept);
        kept += s.ticks;
        cut.push_back(s);
    }
    const replay_result whole = replay_object(levelobj::first_main, steps);
    EXPECT_TRUE(whole.passed) << whole.reason;
    const replay_result shorter = replay_object(levelobj::first_main, cut);
    EXPECT_FALSE(shorter.passed);
    EXPECT_EQ(shorter.ticks, total - 1);

    std::vector<replay_step> mirrored = steps;
    for (replay_step& s : mirrored) std::swap(s.left, s.right);
    EXPECT_FALSE(replay_object(levelobj::first_main, mirrored).passed);
    // Standing still until the clock runs out costs a life.
    const replay_result idle = replay_object(levelobj::first_main, {{200 * 400, false, false, false}});
    EXPECT_FALSE(idle.passed);
    EXPECT_EQ(idle.reason, "the hero lost a life");
}

// Three save tokens can be found in the third level: its proof takes them, so its end leads
// to the save room.
TEST(content_replay, third_level_proof_finds_three_tokens) {
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, "level03"), steps, error)) << error;
    const replay_result r = replay_object(levelobj::first_main + 2, steps);
    ASSERT_TRUE(r.passed) << r.reason;
    EXPECT_EQ(player1.room, 1);
    EXPECT_EQ(player1.save_tokens, 3);
}

// A jump key held on after a landing is one press: it does not jump again until released.
// (The first level starts under open sky; a full jump lands after 124 ticks.)
TEST(content_replay, a_held_jump_key_jumps_once) {
    const replay_result held = replay_object(levelobj::first_main, {{141, false, false, true}});
    EXPECT_EQ(held.ticks, 141);
    EXPECT_EQ(player1.jump_state, 0);
    const replay_result again = replay_object(
        levelobj::first_main, {{130, false, false, true}, {1, false, false, false}, {10, false, false, true}});
    EXPECT_EQ(again.ticks, 141);
    EXPECT_EQ(player1.jump_state, 1);
}

TEST(content_replay, script_lines) {
    struct line_case {
        const char* text;
        bool good;
        int ticks;
        bool left, right, jump;
    };
    const line_case cases[] = {
        {"20 -", true, 20, false, false, false},
        {"  7 RJ   # jump right", true, 7, false, true, true},
        {"3 LRJ", true, 3, true, true, true},
        {"# only a comment\n\n5 L", true, 5, true, false, false},
        {"0 R", false, 0, false, false, false},
        {"-4 R", false, 0, false, false, false},
        {"12 X", false, 0, false, false, false},
        {"12", false, 0, false, false, false},
        {"12 R J", false, 0, false, false, false},
        {"1x R", false, 0, false, false, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const line_case& c = cases[i];
        std::vector<replay_step> steps;
        std::string error;
        const bool good = parse_script(c.text, steps, error);
        EXPECT_EQ(good, c.good) << "case " << i << ": " << error;
        if (!good || !c.good) continue;
        ASSERT_EQ(steps.size(), 1u) << "case " << i;
        EXPECT_EQ(steps[0].ticks, c.ticks) << "case " << i;
        EXPECT_EQ(steps[0].left, c.left) << "case " << i;
        EXPECT_EQ(steps[0].right, c.right) << "case " << i;
        EXPECT_EQ(steps[0].jump, c.jump) << "case " << i;
    }
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(parse_script("20 -\n300 R\n24 RJ\n", steps, error));
    EXPECT_EQ(format_script(steps), "20 -\n300 R\n24 RJ\n");
}

}  // namespace
