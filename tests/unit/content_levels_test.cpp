// Every main and bonus level is proven finishable: its solution script, replayed through the
// real tick, collects the gems and reaches the open exit in time (a bonus level: stays alive
// until its view stops). A level without a script fails, so a missing proof shows.
#include <gtest/gtest.h>

#include <allegro.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "replay.h"
#include "core/state.h"
#include "game/startup.h"
#include "level/level.h"
#include "render/scene.h"

namespace {

const std::string source_dir = KIPO_SOURCE_DIR;
constexpr int ticks_per_second = 200;


class level_solution : public ::testing::TestWithParam<const char*> {};

TEST_P(level_solution, finishes_the_level) {
    const std::string name = GetParam();
    std::vector<replay_step> steps;
    std::string error;
    ASSERT_TRUE(read_script_file(solution_path(source_dir, name), steps, error)) << error;
    ASSERT_FALSE(steps.empty()) << name << ": the script is empty";
    const int object = level_object_of(name);
    ASSERT_GE(object, 0);
    // The level's own clock, before its end loads whatever follows it.
    ASSERT_TRUE(replay_init());
    ASSERT_EQ(load_map_from_file(object), 0);
    const int32_t time_limit = player1.time_limit;
    const replay_result r = replay_object(object, steps);
    EXPECT_TRUE(r.passed) << name << ": " << r.reason << " after " << r.ticks << " ticks, gems "
                          << r.gems << "/" << r.gems_needed << ", time left " << r.time_left;
    if (is_bonus_object(object)) {
        // A bonus level lasts as long as its view scrolls: a good run, 20 to 40 seconds.
        EXPECT_GE(r.ticks, 20 * ticks_per_second) << name;
        EXPECT_LE(r.ticks, 40 * ticks_per_second) << name;
    } else {
        // The clock leaves a player twice the time the proof needs.
        EXPECT_GE(int64_t(time_limit) * ticks_per_second, 2 * int64_t(r.ticks))
            << name << ": the proof takes " << r.ticks / ticks_per_second << " s of " << time_limit;
    }
}

INSTANTIATE_TEST_SUITE_P(content, level_solution, ::testing::ValuesIn(proof_names),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Where each built-in level plays: its source's backdrop. Eleven main levels over seven worlds,
// none in more than two of them; the bonus levels and the save room have skies of their own.
struct level_look {
    const char* source;
    int object;
    const char* backdrop;
};
const level_look looks[] = {
    {"level01", 0, "hills"},   {"level02", 1, "autumn"},  {"level03", 2, "cave"},    {"level04", 3, "night"},
    {"level05", 4, "lava"},    {"level06", 5, "cave"},    {"level07", 6, "desert"},  {"level08", 7, "night"},
    {"level09", 8, "snow"},    {"level10", 9, "lava"},    {"level11", 10, "desert"}, {"saveroom", 12, "stars"},
    {"bonus1", 13, "clouds"},  {"bonus2", 14, "clouds"},  {"bonus3", 15, "clouds"},  {"bonus4", 16, "clouds"},
    {"bonus5", 17, "clouds"},  {"bonus6", 18, "clouds"},
};

std::string source_backdrop(const std::string& source) {
    std::ifstream f(source_dir + "/levels/" + source + ".txt");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("background:", 0) == 0) {
            std::string v = line.substr(11);
            v.erase(0, v.find_first_not_of(' '));
            v.erase(v.find_last_not_of(" \r") + 1);
            return v;
        }
    return "";
}

TEST(content_looks, the_worlds_are_spread_over_the_levels) {
    ASSERT_TRUE(replay_init());
    std::map<std::string, int> main_uses, picture_of;
    std::set<std::string> other_looks;
    for (const level_look& l : looks) {
        EXPECT_EQ(source_backdrop(l.source), l.backdrop) << l.source;
        ASSERT_EQ(load_map_from_file(l.object), 0) << l.source;
        // The name stands for one picture of the game's own, a whole screen big.
        const BITMAP* picture = dat_bitmap(def, background);
        ASSERT_NE(picture, nullptr) << l.source << ": backdrop " << background;
        EXPECT_GE(picture->w, screen_w) << l.source;
        EXPECT_GE(picture->h, screen_h) << l.source;
        EXPECT_GE(background, defobj::first_backdrop) << l.source;
        auto known = picture_of.find(l.backdrop);
        if (known == picture_of.end()) picture_of[l.backdrop] = background;
        else EXPECT_EQ(known->second, background) << l.source << ": " << l.backdrop << " names two pictures";
        if (l.object < last_main_level) ++main_uses[l.backdrop];
        else other_looks.insert(l.backdrop);
    }
    EXPECT_EQ(picture_of.size(), 9u) << "nine pictures: seven worlds and two skies";
    EXPECT_GE(main_uses.size(), 6u) << "the main levels play in at least six worlds";
    for (const auto& u : main_uses) EXPECT_LE(u.second, 2) << u.first << " serves " << u.second << " main levels";
    for (const std::string& b : other_looks) EXPECT_EQ(main_uses.count(b), 0u) << b << " is also a main level's";
}

// A hero who does nothing has time to see where he is: he lives through the first five
// seconds of every bonus level before the view carries him to a gap.
TEST(content_replay, an_idle_hero_lives_five_seconds_in_every_bonus_level) {
    for (int k = 0; k < levelobj::bonus_count; ++k) {
        const int object = levelobj::first_bonus + k;
        const replay_result r = replay_object(object, {{5 * ticks_per_second, false, false, false}});
        EXPECT_EQ(r.reason, "the script ended before the view stopped") << "bonus" << k + 1;
        EXPECT_EQ(r.ticks, 5 * ticks_per_second) << "bonus" << k + 1;
    }
}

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
    EXPECT_EQ(player1.room, room_kind::save_room);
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
