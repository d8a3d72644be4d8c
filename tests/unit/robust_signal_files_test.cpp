// Signals end the game at its next wait, never inside a step; the game's own files are read
// only when they are regular files; temporaries of an interrupted write go at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common_fixture.h"
#include "core/files.h"
#include "core/sys.h"
#include "persist/atomic_file.h"
#include "persist/savegame.h"
#include "persist/settings.h"
#include "persist_fixture.h"

namespace {

struct quit_called {};
void throw_quit() { throw quit_called{}; }

// The three signals' handlers as they were, put back after each test.
class signal_test : public ::testing::Test {
protected:
    static constexpr int signals[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction saved[3]{};
    void SetUp() override {
        sys_init_headless();
        for (int i = 0; i < 3; ++i) sigaction(signals[i], nullptr, &saved[i]);
        sys_forget_quit_request();
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) sigaction(signals[i], &saved[i], nullptr);
        sys_forget_quit_request();
        sys_quit_hook = nullptr;
    }
};

}  // namespace

TEST_F(signal_test, a_signal_is_only_noted_and_every_wait_then_takes_the_shutdown) {
    sys_handle_signals();
    struct wait_kind {
        const char* what;
        void (*wait)();
    } waits[] = {
        {"sys_idle", [] { sys_idle(); }},
        {"sys_rest", [] { sys_rest(6); }},
        {"sys_wait_tick", [] { sys_wait_tick(); }},
        {"sys_readkey", [] { sys_readkey(); }},
    };
    for (int sig : signals) {
        for (const auto& w : waits) {
            SCOPED_TRACE(std::string(w.what) + " after signal " + std::to_string(sig));
            sys_forget_quit_request();
            sys_clear_keybuf();  // a key left waiting would end the key wait before any wait
            sys_quit_hook = throw_quit;
            ASSERT_EQ(std::raise(sig), 0);  // the process is still here: the handler only noted it
            EXPECT_TRUE(sys_quit_requested());
            EXPECT_THROW(w.wait(), quit_called);
        }
    }
    // Without a shutdown to take (before start-up ends) the request waits, and play goes on.
    sys_forget_quit_request();
    sys_quit_hook = nullptr;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    const long before = sys_virtual_ms();
    sys_idle();  // on to the next 5 ms step
    EXPECT_GT(sys_virtual_ms(), before);
    EXPECT_LE(sys_virtual_ms(), before + 5);
    EXPECT_TRUE(sys_quit_requested());
}

TEST_F(signal_test, a_second_signal_before_a_wait_ends_the_program_by_that_signal) {
    EXPECT_EXIT(
        {
            sys_handle_signals();
            std::raise(SIGTERM);
            std::raise(SIGTERM);  // no wait came between: the default action
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

namespace {
using files_test = persist_dir;
}

TEST_F(files_test, a_fifo_or_a_folder_as_game_ini_or_save_dat_counts_as_no_file) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind ? "folder" : "fifo");
        for (const char* name : {settings_file, save_file}) {
            ASSERT_EQ(kind ? mkdir(name, 0755) : mkfifo(name, 0644), 0) << name;
        }
        soundvolume = 0;
        save_slot[1] = {1, 2, 3, 4, 5};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(load_cfg(), 0);
        EXPECT_EQ(soundvolume, default_soundvolume);  // the defaults, as with no file
        EXPECT_EQ(load_game(), 1);
        EXPECT_EQ(save_slot[1].score, 4);  // nothing read, nothing changed
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        for (const char* name : {settings_file, save_file}) {
            std::error_code ec;
            std::filesystem::remove_all(name, ec);
        }
    }
}

TEST_F(files_test, the_start_removes_the_temporaries_of_an_interrupted_write_and_nothing_else) {
    auto touch = [](const char* name) {
        const int fd = open(name, O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    };
    const char* removed[] = {"save.dat.tmp", "save.dat.tmp.1234.0", "game.ini.tmp.7.3", "hisc.dat.tmp.99.1",
                             "hisc.dat.tmp.link"};
    const char* kept[] = {"save.dat", "save.dat.tmpx", "other.dat.tmp", "hisc.dat.bad", "tmp.save.dat",
                          "link.target"};
    for (const char* n : removed)
        if (std::strcmp(n, "hisc.dat.tmp.link") != 0) touch(n);
    for (const char* n : kept) touch(n);
    ASSERT_EQ(symlink("link.target", "hisc.dat.tmp.link"), 0);
    ASSERT_EQ(mkdir("game.ini.tmp.folder", 0755), 0);  // never a folder
    EXPECT_EQ(remove_stale_game_temps(), 5);
    for (const char* n : removed) {
        struct stat st{};
        EXPECT_NE(lstat(n, &st), 0) << n << " is still there";
    }
    for (const char* n : kept) EXPECT_EQ(access(n, F_OK), 0) << n << " was removed";
    EXPECT_TRUE(std::filesystem::is_directory("game.ini.tmp.folder"));
}

TEST_F(files_test, a_temporary_is_new_and_ours_and_a_move_aside_never_overwrites) {
    std::string a, b;
    const int fa = create_temp_beside("x.dat", a), fb = create_temp_beside("x.dat", b);
    ASSERT_GE(fa, 0);
    ASSERT_GE(fb, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind("x.dat.tmp.", 0), 0u) << a;
    close(fa);
    close(fb);
    EXPECT_EQ(create_temp_beside("no/x.dat", a), -1);

    for (const char* n : {"y.dat", "y.dat.bad", "y.dat.bad.1"}) {
        const int fd = open(n, O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, n, std::strlen(n)), ssize_t(std::strlen(n)));
        close(fd);
    }
    EXPECT_EQ(move_aside("y.dat"), "y.dat.bad.2");
    EXPECT_EQ(access("y.dat", F_OK), -1);
    EXPECT_EQ(move_aside("y.dat"), "");  // nothing left to move
    std::vector<unsigned char> kept;
    std::string error;
    ASSERT_TRUE(read_regular_file("y.dat.bad", kept, 100, error)) << error;
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "y.dat.bad");
}
