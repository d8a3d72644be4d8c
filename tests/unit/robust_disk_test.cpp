// A failing disk in the middle of play: saving in the save room, a new high score after the
// last life and the settings written at the menu's Exit. Whatever the disk does, the game
// goes on (with the game's message where it has one) and the old file stays as it was.
//
// The faults are real where the machine allows: a small file system filled to the last
// block, and one mounted read-only (root is not stopped by file modes, but by that). Both
// live in a mount namespace of this process only, so nothing is left mounted. A limit of 0
// bytes on the size of files written (RLIMIT_FSIZE) needs no privilege.
#include <allegro.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common_fixture.h"
#include "game/stages.h"
#include "game/loop.h"
#include "game/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "level/level.h"
#include "level_fixture.h"
#include "persist/atomic_file.h"
#include "screens/scores.h"
#include "persist/savegame.h"
#include "persist/settings.h"
#include "screens/menu.h"
#include "sound/sound.h"

namespace {

enum class fault { full, read_only, size_limit };

const char* fault_name(fault f) {
    switch (f) {
    case fault::full: return "file system full";
    case fault::read_only: return "file system read-only";
    case fault::size_limit: return "files limited to 0 bytes";
    }
    return "?";
}

// Mounts of our own, seen by this process only. False where the machine does not allow it.
bool private_mounts() {
    static int state = -1;
    if (state < 0) {
        state = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!state) std::fprintf(stderr, "robust_disk: no private mounts here (%s)\n", std::strerror(errno));
    }
    return state == 1;
}

std::vector<unsigned char> raw_bytes(const char* name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name, "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

// The game's folder for one case: its three files written by the game, then the fault.
class disk_case {
public:
    explicit disk_case(fault f) : kind(f) {
        char here[4096];
        if (getcwd(here, sizeof here)) old_dir = here;
        root = new_temp_folder("kipo_disk_").string();
        dir = root + "/game";
        mkdir(dir.c_str(), 0755);
        if (kind != fault::size_limit) {
            if (!private_mounts()) return;
            if (mount("kipo", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return;
            mounted = true;
        }
        if (chdir(dir.c_str()) != 0) return;
        in_dir = true;
        // The old files, as an earlier run left them.
        set_default_settings();
        set_default_highscore();
        std::memset(save_slot, 0, sizeof save_slot);
        save_slot[1] = {1, 2, 3, 4444, 5};
        if (save_cfg() != 0 || write_highscore() != 0) return;
        player1.x = player1.y = 0;  // on no save point: the records are written as they are
        if (save_game(0) != 0) return;
        for (const char* name : {settings_file, highscore_file, save_file}) before.push_back(raw_bytes(name));
        ready = arrange();
    }
    ~disk_case() {
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &old_limit);
            std::signal(SIGXFSZ, old_xfsz);
        }
        if (in_dir && chdir(old_dir.c_str()) != 0) std::perror("chdir");
        if (mounted) umount2(dir.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
        set_default_settings();
        set_default_highscore();
        std::memset(save_slot, 0, sizeof save_slot);
    }

    // Whether the case could be set up on this machine (mounts need privilege).
    bool usable() const { return ready; }

    // Every file as the earlier run left it.
    void expect_files_intact() const {
        const char* names[] = {settings_file, highscore_file, save_file};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(raw_bytes(names[i]), before[size_t(i)]) << names[i] << " changed";
    }

    fault kind;

private:
    bool arrange() {
        switch (kind) {
        case fault::full: {
            // Fill the last block; whatever is written next finds no room.
            const int fd = open("filler", O_WRONLY | O_CREAT, 0644);
            if (fd < 0) return false;
            char block[512] = {};
            while (write(fd, block, sizeof block) > 0) {
            }
            const bool full = errno == ENOSPC;
            close(fd);
            return full;
        }
        case fault::read_only:
            return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        case fault::size_limit: {
            // A write past the limit fails with EFBIG (the signal it would raise is ignored).
            if (getrlimit(RLIMIT_FSIZE, &old_limit) != 0) return false;
            rlimit none = old_limit;
            none.rlim_cur = 0;
            old_xfsz = std::signal(SIGXFSZ, SIG_IGN);
            limited = setrlimit(RLIMIT_FSIZE, &none) == 0;
            return limited;
        }
        }
        return false;
    }

    std::string old_dir, root, dir;
    bool mounted = false, in_dir = false, ready = false, limited = false;
    rlimit old_limit{};
    void (*old_xfsz)(int) = SIG_DFL;
    std::vector<std::vector<unsigned char>> before;
};

constexpr fault all_faults[] = {fault::full, fault::read_only, fault::size_limit};

// Runs `test` in a disk_case of every fault that can be arranged on this machine.
template <class F>
void for_each_fault(F test) {
    for (fault f : all_faults) {
        SCOPED_TRACE(fault_name(f));
        disk_case disk(f);
        if (!disk.usable()) {
            std::printf("robust_disk: %s cannot be arranged here; case skipped\n", fault_name(f));
            continue;
        }
        test(disk);
    }
}

// ---- Saving in the save room ----------------------------------------------------------------

struct room_run {
    long steps = 0;
    long steps_after_save = 0;
    bool transfer_seen = false;
    char message[256] = {};
    int32_t tokens_after = -1;
};
room_run room;

constexpr long save_at = 100;
constexpr long play_on_for = 400;  // two seconds of play after the failed save

void hero_on_point(int point) {
    const SAVE_POINT& p = save_points[point - 1];
    player1.x = (p.x1 + p.x2) / 2 - 16;
    player1.y = (p.y1 + p.y2) / 2 - 20;
}

void room_input() {
    ++room.steps;
    if (room.steps == save_at) {
        sys_last_message[0] = 0;
        hero_on_point(3);
        key[KEY_S] = 1;
    } else if (room.steps == save_at + 1) {
        key[KEY_S] = 0;
        std::snprintf(room.message, sizeof room.message, "%s", sys_last_message);
        room.tokens_after = player1.save_tokens;
    } else if (room.steps > save_at + 1 && ++room.steps_after_save == play_on_for) {
        if (dp) stop_music();
        enter(stage::menu);  // the test is over
    }
}

}  // namespace

TEST(robust_disk, a_save_in_the_save_room_fails_with_its_message_and_play_goes_on) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    for_each_fault([](const disk_case& disk) {
        playing(levelobj::save_room, 6);
        player1.room = room_kind::save_room;
        player1.save_tokens = 3;
        player1.lives = 2;
        player1.score = 777;
        room = room_run{};
        sys_input_hook = room_input;
        transfer_hook = [](stage next) {
            room.transfer_seen = room.steps_after_save < play_on_for || next != stage::menu;
            return 1;
        };
        run_stages(stage::play);
        sys_input_hook = nullptr;
        transfer_hook = nullptr;
        release_keys();

        EXPECT_STREQ(room.message, "Could not save game");
        EXPECT_FALSE(room.transfer_seen) << "play went on in the save room after the failed save";
        EXPECT_EQ(room.steps_after_save, play_on_for);
        // The record in memory is updated and the tokens are spent all the same.
        EXPECT_EQ(room.tokens_after, 0);
        EXPECT_EQ(save_slot[2].used, 1);
        EXPECT_EQ(save_slot[2].level, 6);
        EXPECT_EQ(save_slot[2].score, 777);
        disk.expect_files_intact();
    });
}

// ---- A new high score after the last life ---------------------------------------------------

namespace {

struct over_run {
    long steps = 0;
    bool to_menu = false;
    char message[256] = {};
};
over_run over;

void over_input() {
    ++over.steps;
    if (over.steps == 50) player1.energy = -1;  // the last life ends
    // Game Over waits for a key, the name entry for Enter.
    if (over.steps > 50 && !sys_keypressed()) sys_simulate_keypress(KEY_ENTER << 8 | '\r');
}

}  // namespace

TEST(robust_disk, a_high_score_that_cannot_be_written_is_reported_and_the_menu_follows) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    for_each_fault([](const disk_case& disk) {
        playing(levelobj::first_main, 3);
        player1.lives = 1;
        player1.score = 123456;
        sys_last_message[0] = 0;
        over = over_run{};
        sys_input_hook = over_input;
        transfer_hook = [](stage next) {
            over.to_menu = next == stage::menu;
            std::snprintf(over.message, sizeof over.message, "%s", sys_last_message);
            return 1;
        };
        run_stages(stage::play);
        sys_input_hook = nullptr;
        transfer_hook = nullptr;
        clear_keys();

        EXPECT_TRUE(over.to_menu) << "the game went on to the menu";
        EXPECT_STREQ(over.message, "Could not save highscore file");
        // The entry stays in memory for the rest of the run.
        EXPECT_EQ(highscore[0].points, 123456);
        EXPECT_EQ(highscore[0].level, 3);
        EXPECT_EQ(highscore[1].points, 700);
        disk.expect_files_intact();
    });
}

// ---- The settings at the menu's Exit --------------------------------------------------------

TEST(robust_disk, settings_that_cannot_be_written_are_reported_and_the_program_ends_normally) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    for_each_fault([](const disk_case& disk) {
        soundvolume = 255;
        musicvolume = 51;
        fullscreen = 0;
        // Exit writes the settings, says that it could not, and ends the program with status 0.
        EXPECT_EXIT(
            {
                sys_last_message[0] = 0;
                std::atexit([] {
                    if (std::strcmp(sys_last_message, "Could not save settings") != 0) std::_Exit(4);
                });
                menu_run(menu_act::exit, swap_screen, def);
                std::_Exit(3);  // menu_run came back: not what Exit does
            },
            ::testing::ExitedWithCode(0), "");
        disk.expect_files_intact();
    });
}
