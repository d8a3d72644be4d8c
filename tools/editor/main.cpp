// kipo-editor: draw, play and prove Kipo levels in one window.
//   kipo-editor [--game DIR] [FILE]      the editor (FILE a .lev or a text source; new if missing)
//   kipo-editor --replay LEVEL PROOF     replays a saved proof headless (0: it reaches the exit)
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/paths.h"
#include "game/startup.h"
#include "core/state.h"
#include "ui.h"

namespace {

const char usage[] =
    "usage: kipo-editor [--game DIR] [FILE]\n"
    "       kipo-editor [--game DIR] --replay LEVEL PROOF\n"
    "Draw, play and prove a Kipo level. FILE is a .lev level file or a level's text source\n"
    "(see docs/levels.md); a FILE that does not exist yet is made when you save.\n"
    "  --game DIR  the game's folder, holding data/ (default: beside the program, or here)\n"
    "  --replay    replays a proof (the solutions' format) on LEVEL with the game's rules\n"
    "See kipo-editor(6) for the keys.\n";

std::string self_path() {
    const std::string program = program_file();
    return program.empty() ? "kipo-editor" : program;
}

// Needed before main changes into the game folder: a relative path from the command line would
// otherwise be looked up there. An empty path stays empty, which main reads as "no file given".
std::string absolute(const std::string& p) {
    if (p.empty() || p[0] == '/') return p;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return p;
    return std::string(cwd) + "/" + p;
}

// One file stands for the whole folder; the rest of data/ is not looked at.
bool has_data(const std::string& dir) {
    struct stat st;
    return stat((dir + "/data/tiles.dat").c_str(), &st) == 0;
}

// Where data/ lies: given, the working folder, beside the program, or an installed share folder.
std::string find_game_dir(const std::string& given) {
    // A folder given by hand is not searched around or tested here; main tests the result. When no
    // candidate holds data the program's own folder comes back, so that main's error message has a
    // place to name.
    if (!given.empty()) return absolute(given);
    const std::string exe = self_path();
    const std::string here = exe.substr(0, exe.rfind('/'));
    for (const std::string& d : {absolute("."), here, here + "/../share/games/kipo", here + "/../share/kipo"})
        if (has_data(d)) return d;
    return here;
}

// Allegro may call this outside the main flow of the program, so it only raises a flag for the
// editor to act on.
void on_close() { close_requested.store(true); }

}  // namespace

// Exit codes: 0 for help or a normal end, 1 when Allegro, the window or the game data fails to
// start, 2 for bad arguments or a missing data folder. The solver and the replay return their own
// codes.
int main(int argc, char** argv) {
    // The solver's process: started by the editor in the game's folder.
    if (argc > 1 && std::strcmp(argv[1], "--solve") == 0) return solve_main(argc, argv);

    std::string game, file;
    std::vector<std::string> replay;
    // An option that lacks its values, such as a final --game, misses its own branch and ends up
    // reported as unknown.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--game" && i + 1 < argc) {
            game = argv[++i];
        } else if (a == "--replay" && i + 2 < argc) {
            replay = {absolute(argv[i + 1]), absolute(argv[i + 2])};
            i += 2;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "kipo-editor: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (file.empty()) {
            file = absolute(a);
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    UI ui;
    ui.exe = self_path();
    ui.game_dir = find_game_dir(game);
    if (chdir(ui.game_dir.c_str()) != 0 || !has_data(ui.game_dir)) {
        std::fprintf(stderr, "kipo-editor: no game data in %s/data (use --game DIR)\n", ui.game_dir.c_str());
        return 2;
    }
    // Runs before allegro_init, so a replay needs no display. The arguments are rebuilt as a
    // command line of four entries, without any --game.
    if (!replay.empty()) {
        char* args[] = {argv[0], const_cast<char*>("--replay"), replay[0].data(), replay[1].data()};
        return replay_main(4, args);
    }

    if (allegro_init() != 0) {
        std::fprintf(stderr, "kipo-editor: cannot start the Allegro library\n");
        return 1;
    }
    install_keyboard();
    install_mouse();
    install_timer();
    // The depth takes effect at the next set_gfx_mode, so it has to come first.
    set_color_depth(8);
    set_window_title("Kipo level editor");
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, layout::win_w, layout::win_h, 0, 0) != 0) {
        allegro_message("Could not set gfx mode");
        return 1;
    }
    // A machine without working sound still gets the editor, on the silent driver.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    if (load_game_data() != 0) {
        allegro_message("Could not load datafile");
        return 1;
    }
    swap_screen = create_bitmap(screen_w, screen_h);  // the game's back buffer, for play
    clear_bitmap(swap_screen);
    gui_fg_color = makecol(0, 0, 0);
    gui_mg_color = makecol(128, 128, 128);
    gui_bg_color = makecol(224, 224, 224);
    set_close_button_callback(on_close);
    enable_hardware_cursor();
    select_mouse_cursor(MOUSE_CURSOR_ARROW);
    show_mouse(screen);

    ui.settings_file = settings_path();
    ui.settings = load_settings(ui.settings_file);
    struct stat st;
    if (!file.empty() && stat(file.c_str(), &st) == 0) {
        // If opening fails and leaves no path, a blank level takes over, and it is not tied to the
        // file that could not be read.
        open_file(ui, file);
        if (ui.ed.path.empty()) editor_reset(ui.ed, new_level(40, 15), "", "");
    } else {
        // The path of a file that does not exist yet is kept, though nothing is on disk until the
        // first save.
        editor_reset(ui.ed, new_level(40, 15), file, "");
        say(ui, file.empty() ? "a new level: draw, then Ctrl+S saves" : "a new level: Ctrl+S saves it as " + file);
    }
    ui_run(ui);
    save_settings(ui.settings_file, ui.settings);
    // Takes the mouse cursor off the screen bitmap before Allegro shuts down.
    show_mouse(nullptr);
    return 0;
}
END_OF_MAIN()
