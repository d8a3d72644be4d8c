// The clean slate around every unit test: what the game's code can change goes back to its
// value at program start before each test and after it, so that a test finds the state a
// test that runs first in its process finds, whatever ran before it.
#include "common_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/keytable.h"
#include "core/pad.h"
#include "core/rng.h"
#include "level/level.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "persist/settings.h"
#include "screens/credits.h"
#include "screens/menu.h"
#include "screens/screenshot.h"

namespace {

// The tables whose start values are the game's own initialisers (the menus' labels, the
// credits' rows, the mode setter), taken before the first test.
struct start_image {
    MENU_ITEM main_menu_rows[sizeof main_menu / sizeof main_menu[0]];
    MENU_ITEM option_menu_rows[sizeof option_menu / sizeof option_menu[0]];
    CREDIT_LINE credit_rows[sizeof credits / sizeof credits[0]];
    int (*set_mode)(int, int, int);
    std::filesystem::path folder;
};
std::optional<start_image> start;

void take_start_image() {
    start.emplace();
    std::memcpy(start->main_menu_rows, main_menu, sizeof main_menu);
    std::memcpy(start->option_menu_rows, option_menu, sizeof option_menu);
    std::memcpy(start->credit_rows, credits, sizeof credits);
    start->set_mode = menu_set_mode;
    start->folder = std::filesystem::current_path();
}

// The hero record as a program starts with it: every field 0.
void zero_hero() { player1 = PLAYER{}; }

std::optional<std::filesystem::path> own_folder;  // the running test's, see test_folder()

void remove_test_folder() {
    if (!own_folder) return;
    std::error_code ignored;
    std::filesystem::remove_all(*own_folder, ignored);
    own_folder.reset();
}

struct clean_slate : ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { take_start_image(); }
    void OnTestStart(const ::testing::TestInfo&) override { reset_globals(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        reset_globals();
        remove_test_folder();
    }
};

const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new clean_slate);
    return true;
}();

}  // namespace

void reset_globals() {
    if (!start) take_start_image();
    // Play state.
    zero_hero();
    mapc = {0, 0};
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    ax = ay = 0;
    numberoflevels = 1;
    std::memset(enemies, 0, sizeof enemies);
    numberofenemies = 0;
    std::memset(particle, 0, sizeof particle);
    numberofparticles = 0;
    background = music = 0;
    std::memset(the_string, 0, sizeof the_string);
    cycles = 0;
    star_x = star_width = star_id = starcounter = 0;
    p1_key = {0, 0, 0};
    // Settings, records and the screens' tables.
    soundvolume = default_soundvolume;
    musicvolume = default_musicvolume;
    mvolume = mvolume_for(default_musicvolume);
    fullscreen = default_fullscreen;
    set_default_highscore();
    std::memset(save_slot, 0, sizeof save_slot);
    std::memcpy(main_menu, start->main_menu_rows, sizeof main_menu);
    std::memcpy(option_menu, start->option_menu_rows, sizeof option_menu);
    std::memcpy(credits, start->credit_rows, sizeof credits);
    menu_set_mode = start->set_mode;
    std::memset(mapname, 0, sizeof mapname);
    std::memset(level_error, 0, sizeof level_error);
    screenshot = 0;
    // Sound: no tune, nothing played.
    if (dp) stop_music();
    reset_sound_counts();
    // The platform edge as a test drives it.
    release_keys();
    key_watch_reset();
    pad_feed_reset();
    pad_fake = PAD_RECORD{};
    pad_fake_plugged = false;
    pad_config = default_pad_config;
    if (sysmode == sys_mode::headless) sys_clear_keybuf();
    // Virtual time back to its start: a test that counts ticks from a rest of 6 ms must not
    // find the last test's rest ending inside a 5 ms step.
    if (sysmode == sys_mode::headless) sys_restore_headless(SYS_HEADLESS_STATE{});
    sys_input_hook = nullptr;
    sys_draw_frames = false;
    sys_file_select_answer = nullptr;
    std::memset(sys_last_message, 0, sizeof sys_last_message);
    sys_take_focus_lost();
    transfer_hook = nullptr;
    // The sequence the game's generator gives before it is seeded.
    game_rand_state = game_rand_start;
    std::error_code ignored;
    if (std::filesystem::current_path(ignored) != start->folder) std::filesystem::current_path(start->folder, ignored);
}

const std::filesystem::path& test_folder() {
    if (!own_folder) own_folder = new_temp_folder("kipo_test_");
    return *own_folder;
}
