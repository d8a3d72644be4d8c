// Where the data is found and where an installed game keeps the player's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common_fixture.h"
#include "core/paths.h"
#include "game/startup.h"
#include "level/level.h"
#include "screens/scores.h"
#include "persist/savegame.h"
#include "persist/settings.h"
#include "screens/screenshot.h"

namespace fs = std::filesystem;

namespace {

// The folders that hold data in a table row.
std::set<std::string> data_folders;
// Answers find_paths in place of the disk, so the tables can use folders that do not exist. The
// match is on exact spelling: "/w/data" is listed without a final slash, the install folder with
// one.
bool probe(const std::string& folder) { return data_folders.count(folder) > 0; }

// Puts the run's paths back as a test found them, and forgets the folders it made.
struct paths_guard {
    // Copied as the guard is built, so the guard has to be declared before a test assigns
    // run_paths.
    GAME_PATHS old = run_paths;
    paths_guard() { forget_made_folders(); }
    // A copy would restore the paths a second time, at the end of its own life.
    paths_guard(const paths_guard&) = delete;
    paths_guard& operator=(const paths_guard&) = delete;
    ~paths_guard() {
        run_paths = old;
        forget_made_folders();
        data_folders.clear();
    }
};

// Turns the source into a word, so that a failed comparison prints "working" rather than a bare
// number.
const char* source_name(data_source s) {
    switch (s) {
        case data_source::option: return "option";
        case data_source::variable: return "variable";
        case data_source::working: return "working";
        case data_source::installed: return "installed";
        case data_source::none: return "none";
    }
    return "?";
}

// Uses the overload with an error code, so a missing path gives false instead of an exception. A
// folder of that name gives false too.
bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Lists folders as well as files, at any depth, relative to the given folder. A missing folder
// gives an empty list, because the error ends the loop before its first pass.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), folder).string());
    return out;
}

}  // namespace

TEST(install_paths, the_data_search_order_and_the_player_folders) {
    paths_guard guard;
    const std::string prog = "/opt/kipo/games/kipo", inst = "/opt/kipo/share/games/kipo/";
    const std::string cfg = "/home/p/.config/kipo/", usr = "/home/p/.local/share/kipo/";
    const struct {
        const char* what;
        const char *option, *variable;
        // "/d/opt" and "/d/var/" are in no row's list and still win, so an option or a variable is
        // taken without asking the probe.
        std::vector<std::string> holding;  // candidate folders that hold data
        // An empty string stands for an unset variable. "/x/conf" gives "/x/conf/kipo/", while
        // "conf" is not absolute and falls back to the folder under home.
        const char* config_home;
        const char* data_home;
        data_source source;
        std::string data, config, user;
    } cases[] = {
        {"option first", "/d/opt", "/d/var", {"/w/data", inst}, "", "", data_source::option, "/d/opt/", cfg, usr},
        {"option taken as given", "rel/dir/", "", {"/w/data"}, "", "", data_source::option, "rel/dir/", cfg, usr},
        {"variable next", "", "/d/var/", {"/w/data", inst}, "", "", data_source::variable, "/d/var/", cfg, usr},
        {"working folder next: portable", "", "", {"/w/data", inst}, "/x", "/y", data_source::working, "data/",
         "", ""},
        {"install location last", "", "", {inst}, "", "", data_source::installed, inst, cfg, usr},
        {"none", "", "", {}, "", "", data_source::none, "data/", "", ""},
        {"XDG folders", "", "", {inst}, "/x/conf", "/y/share/", data_source::installed, inst, "/x/conf/kipo/",
         "/y/share/kipo/"},
        {"relative XDG folders are ignored", "", "", {inst}, "conf", "share", data_source::installed, inst, cfg,
         usr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the whole set, so a folder of the row before cannot answer for this one.
        data_folders = std::set<std::string>(c.holding.begin(), c.holding.end());
        PATH_ENV env;
        env.data_option = c.option;
        env.data_variable = c.variable;
        env.working = "/w";
        env.program = prog;
        env.home = "/home/p";
        env.config_home = c.config_home;
        env.data_home = c.data_home;
        const GAME_PATHS p = find_paths(env, probe);
        EXPECT_STREQ(source_name(p.source), source_name(c.source));
        EXPECT_EQ(p.data, c.data);
        // Finding the data under the working folder, or finding none, both mean portable play:
        // config and user are then empty and each file name stays relative.
        const bool portable = c.source == data_source::working || c.source == data_source::none;
        EXPECT_EQ(p.portable, portable);
        EXPECT_EQ(p.config, c.config);
        EXPECT_EQ(p.user, c.user);
        EXPECT_EQ(p.custom, c.user + "custom levels/");
        // Installed samples lie beside the data, "/d/opt/custom levels/" in the first row. In
        // portable play the name is empty, as there is no separate folder to copy from.
        EXPECT_EQ(p.samples, portable ? "" : c.data + "custom levels/");
    }
}

TEST(install_paths, the_install_location_follows_the_program_and_a_missing_home_keeps_files_here) {
    paths_guard guard;
    // A relocated prefix: the data is found beside wherever the program lies.
    EXPECT_EQ(installed_data_folder("/tmp/p q/games/kipo"), "/tmp/p q/share/games/kipo/");
    EXPECT_EQ(installed_data_folder("/usr/games/kipo"), "/usr/share/games/kipo/");
    // An unknown program path gives no folder at all, rather than one counted from the root.
    EXPECT_EQ(installed_data_folder(""), "");
    PATH_ENV env;
    env.working = "/w";
    env.program = "/usr/games/kipo";
    data_folders = {"/usr/share/games/kipo/"};
    const GAME_PATHS p = find_paths(env, probe);  // no HOME, no XDG folders
    // The missing home alone empties the folders here. The run still counts as installed, so
    // portable must not be worked out from an empty config or user.
    EXPECT_FALSE(p.portable);
    EXPECT_EQ(p.config, "");
    EXPECT_EQ(p.user, "");
    EXPECT_EQ(p.custom, "custom levels/");
}

TEST(install_paths, a_data_folder_is_one_that_holds_a_data_file) {
    temp_folder dir;
    fs::create_directory("data");
    EXPECT_FALSE(holds_data("data")) << "someone else's data/";
    std::ofstream("data/notes.txt") << "x";
    EXPECT_FALSE(holds_data("data/"));
    std::ofstream("data/levels.dat") << "x";
    EXPECT_TRUE(holds_data("data")) << "one of the five is enough; the load reports the rest";
    // Made before levels.dat goes, so that at the next check the only entry with a data file's
    // name is a folder.
    fs::create_directory("data/tiles.dat");
    fs::remove("data/levels.dat");
    EXPECT_FALSE(holds_data("data")) << "a folder named like a data file";
    EXPECT_FALSE(holds_data("nowhere"));
}

// The installed game's files where they belong, written by the game's own writers, and the
// folders made private on first use; the working folder stays empty.
TEST(install_paths, every_file_the_installed_game_writes_goes_to_the_player_folders) {
    // Comes before the guard and the change of folder: the data is looked for from the starting
    // folder, and guard.old then holds the paths as they stand after start-up.
    ASSERT_EQ(init_headless(), 0);  // the data files, loaded from the game folder
    paths_guard guard;
    temp_folder work;
    const fs::path root = work.path;
    // Three separate trees, so a misplaced file shows by where it lands. home is not created here,
    // which leaves the writers to make its whole chain of folders.
    const fs::path start = root / "start", home = root / "home", samples = root / "share/custom levels";
    fs::create_directories(start);
    fs::create_directories(samples);
    std::ofstream(samples / "sample.lev") << "level";
    std::ofstream(samples / "sample.txt") << "source";
    // From here a write through a relative name would land in start, where the check near the end
    // finds it.
    fs::current_path(start);

    PATH_ENV env;
    env.data_option = (root / "share").string();
    env.working = start.string();
    env.home = home.string();
    run_paths = find_paths(env);
    const fs::path config = home / ".config/kipo", user = home / ".local/share/kipo";

    set_default_settings();
    EXPECT_EQ(save_cfg(), 0);
    EXPECT_TRUE(is_file(config / "game.ini"));

    set_default_highscore();
    EXPECT_EQ(write_highscore(), 0);  // what the name entry after a game over ends with
    EXPECT_TRUE(is_file(user / "hisc.dat"));
    EXPECT_EQ(load_highscore(), 0);

    std::memset(save_slot, 0, sizeof save_slot);
    // The tested point is x + 16, y + 20, so these two lines put it at (170, 130), which selects
    // the first save slot.
    player1.x = 170 - 16;  // on save point 1
    player1.y = 130 - 20;
    player1.room = room_kind::save_room;
    EXPECT_EQ(save_game(2), 0);
    EXPECT_TRUE(is_file(user / "save.dat"));
    EXPECT_EQ(load_game(), 0);
    EXPECT_EQ(save_slot[0].level, 2);
    // The slots and the hero are globals shared by the tests of this process, so they are emptied
    // again.
    std::memset(save_slot, 0, sizeof save_slot);
    player1.room = room_kind::normal;
    player1.save_tokens = 0;

    // The counter names the file, so it is set to 0 to get scr_0.bmp and then put back for later
    // tests.
    const int32_t shots = screenshot;
    screenshot = 0;
    take_screenshot();
    screenshot = shots;
    EXPECT_TRUE(is_file(user / "scr_0.bmp"));

    // The custom-level selector opens on the player's folder, which holds the samples.
    load_map_from_file(levelobj::menu_backdrop);
    EXPECT_EQ(std::string(mapname), (user / "custom levels").string() + "/");
    EXPECT_TRUE(is_file(user / "custom levels/sample.lev"));
    EXPECT_TRUE(is_file(user / "custom levels/sample.txt"));

    for (const fs::path& folder : {config, user, user / "custom levels"}) {
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
        // The mask drops the file type bits. What is left must be exactly 0700, with nothing for
        // group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(entries(start).empty()) << "the start folder got " << entries(start).front();
    // The three are the "custom levels" folder and the two sample files in it.
    EXPECT_EQ(entries(root / "share").size(), 3u) << "nothing written beside the data";

    // A player who deleted a sample keeps it deleted: samples come only into a new folder.
    fs::remove(user / "custom levels/sample.lev");
    // Makes the next call look at the disk again as a new run would; the remembered folder would
    // otherwise hide a second copying.
    forget_made_folders();
    custom_levels_folder();
    EXPECT_FALSE(is_file(user / "custom levels/sample.lev"));
    // Done by hand because the guard acts only at the end of the test, and the calls below need
    // the old paths.
    run_paths = guard.old;
    set_default_settings();
    set_default_highscore();
    load_map_from_file(levelobj::menu_backdrop);
    EXPECT_STREQ(mapname, "custom levels/") << "portable again";
}
