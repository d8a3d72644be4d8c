// Writes the fuzzers' starting inputs with the game's own writers:
//   kipo_fuzz_seeds <folder>  ->  <folder>/settings, <folder>/hiscore, <folder>/savegame
// Each file appears in both input forms (see fuzz_common.h): content and raw packed file.
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/sys.h"
#include "persist/atomic_file.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "persist/settings.h"

namespace {

// Produces the seeds by setting the game's global state, calling its own save function and copying
// the resulting file into a seed folder in two forms. main does this for settings, high scores and
// saves in turn. seeds_of reads whatever file is there at that moment, so each call has to come
// after the save it captures and before the file is removed.
std::vector<unsigned char> raw_file(const char* name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name, "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

// The form byte goes in front of the body: 1 for unpacked content, 0 for the packed file as it
// lies on disk.
void put_seed(const std::string& path, unsigned char form, const std::vector<unsigned char>& body) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fputc(form, f);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
}

// Both forms of the game's file `name` as it stands now.
void seeds_of(const std::string& folder, const char* name, const char* tag, size_t content_size) {
    std::vector<unsigned char> content(content_size);
    const long got = read_packed(name, content.data(), content.size());
    if (got < 0) return;
    // The buffer starts at the full content size and is cut to the count read, so a shorter
    // content leaves no padding in the seed.
    content.resize(static_cast<size_t>(got));
    put_seed(folder + "/" + tag + "_content", 1, content);
    put_seed(folder + "/" + tag + "_packed", 0, raw_file(name));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    sys_init_headless();
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    const std::string root = argv[1];
    // The empty suffix comes first because the root must exist before its subfolders. Results of
    // mkdir are not checked, so folders left from an earlier run are fine; the chdir below stops
    // the run if the root cannot be entered.
    for (const char* sub : {"", "/settings", "/hiscore", "/savegame"}) mkdir((root + sub).c_str(), 0755);
    if (chdir(root.c_str()) != 0) return 1;

    set_default_settings();
    save_cfg();
    seeds_of("settings", settings_file, "defaults", settings_bytes);
    soundvolume = 255;
    musicvolume = 51;
    p1_key = {KEY_A, KEY_D, KEY_SPACE};
    fullscreen = 0;
    save_cfg();
    seeds_of("settings", settings_file, "changed", settings_bytes);
    std::remove(settings_file);

    set_default_highscore();
    write_highscore();
    seeds_of("hiscore", highscore_file, "defaults", highscore_bytes);
    insert_highscore(0, "Longest name here!", 123456, 11);
    write_highscore();
    seeds_of("hiscore", highscore_file, "entry", highscore_bytes);
    std::remove(highscore_file);

    player1.x = player1.y = 0;  // on no save point
    save_game(0);  // three empty records
    seeds_of("savegame", save_file, "empty", save_bytes);
    const int levels_saved[3] = {4, 11, 1};
    // Each pass moves the player to another save point before saving. With i = 1 that is the
    // second point, saved with level 11, energy 2, 3 lives and score 2000. The seeds are taken
    // only after the third pass.
    for (int i = 0; i < 3; ++i) {
        player1.x = save_points[i].x1 - 16;
        player1.y = save_points[i].y1 - 20;
        player1.energy = 3 - i;
        player1.lives = 2 + i;
        player1.score = 1000 * (i + 1);
        save_game(levels_saved[i]);
    }
    seeds_of("savegame", save_file, "three", save_bytes);
    std::remove(save_file);
    return 0;
}
