// The level tool as players run it (./kipolevel beside the game): exact round trips between
// .lev and text, and messages that say what is wrong and where.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "level_fixture.h"

namespace {

// Drives the level tool as a child process through the shell and judges it by its exit status, its
// merged output and the files it leaves behind. A test writes a level as text or as packed bytes
// into the fixture's temporary directory, runs a subcommand on it, then reads the result back as
// raw bytes, through the level reader or through the game's own loader and its globals. The tool,
// the sample levels and the data file are named by relative paths, so the working directory must
// be the one that holds them. The text tests start from one good source and edit it, which ties
// their expected line and column numbers to its exact layout.
struct run_result {
    int status;
    std::string output;  // stdout and stderr
};

// Passes args to the shell as they stand, so callers quote each path with shell_arg(). A status of
// -1 means the pipe did not open or the child did not exit normally; it matches neither the 0 nor
// the 1 the tests expect.
run_result kipolevel(const std::string& args) {
    // popen() in read mode captures stdout alone, so stderr is folded into it here; otherwise
    // messages sent there would be missing from output.
    std::string cmd = "./kipolevel " + args + " 2>&1";
    run_result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe has been read to its end by now, so the child cannot block on a full pipe while
    // pclose() waits for it. The value is a wait status, which the next line turns into an exit
    // code.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The quotes keep a path with a space, such as one in "custom levels/", a single argument. The
// string must not contain a single quote itself.
std::string shell_arg(const std::string& s) { return "'" + s + "'"; }

std::string temp(const std::string& name) { return level_temp_dir() + "/" + name; }

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// tool opens it. Binary mode keeps the line ends as given.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed read the
// caller goes on with whatever b holds.
std::vector<unsigned char> unpacked(const std::string& path) {
    std::vector<unsigned char> b;
    std::string error;
    EXPECT_TRUE(read_packed_file(path.c_str(), b, error)) << error;
    return b;
}

// A valid playable text level with a floor in row 13, gems and an exit; lines counted from 1.
std::string good_source() {
    std::string s =
        "name: Test\n"          // 1
        "size: 20 15\n"         // 2
        "hero: 40 377\n"        // 3
        "camera: 0 0\n"         // 4
        "background: hills\n"   // 5
        "time: 100\n"           // 6
        "gems: 2\n"             // 7
        "enemy slime x=320 floor=13 delay=4 dir=left\n"  // 8
        "legend:\n"             // 9
        "= grass_top\n"         // 10
        "G gem\n"               // 11
        "E exit_closed\n"       // 12
        "back:\n";              // 13
    for (int r = 0; r < 12; ++r) s += std::string(20, '.') + "\n";  // 14..25
    s += "....G....G.......E..\n";                                 // 26
    s += std::string(20, '=') + "\n";                              // 27
    s += std::string(20, '=') + "\n";                              // 28
    return s;
}

// The good source with its first `from` replaced by `to`.
std::string good_source_with(const std::string& from, const std::string& to) {
    std::string s = good_source();
    // The text must occur in the source: otherwise the check below fails and replace() then throws
    // on the npos position. A replacement without a line break leaves the numbers of the later
    // lines unchanged.
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

}  // namespace

TEST(level_tool, decompile_then_compile_gives_back_every_byte) {
    sys_init_headless();
    // Ordinary levels and files with everything the game ignores.
    std::vector<LEVEL_FILE> levels;
    levels.push_back(numbered_level(3, 2));  // over 93 distinct ids would need wider keys: see below
    // 7 x 5 cells in two layers give 70 distinct ids, still within the 93 that one-character keys
    // can cover.
    LEVEL_FILE odd = numbered_level(7, 5);
    odd.unused1 = -5, odd.unused2 = 123456, odd.facing = 65537, odd.music = -1;
    // Leading spaces, quotes, a backslash, a # and a control byte each have to survive being
    // written as text and parsed again.
    odd.name = "  \"quoted\" \\ #not a comment\x01";
    odd.name_rest = "and more than 31 characters";
    odd.line_end = "\r\n";
    // The zero and the two line-end bytes show that the tail is carried as data and not cut or
    // translated as text.
    odd.trailing = {0, 255, 10, 13};
    odd.enemies.push_back({-3, 7, 12, -4, 1, 2, 9, 0, 5});
    odd.enemies.push_back({100, 395, 0, 0, 32, 20, 1, 4, 1});
    levels.push_back(odd);
    LEVEL_FILE bare = numbered_level(2, 2);
    bare.name.clear();
    bare.line_end.clear();  // the file ends right after the gems field
    levels.push_back(bare);
    LEVEL_FILE flat = numbered_level(40, 15);
    // Leaves just the ids 0 and 2. Unchanged, 40 x 15 cells in two layers would hold 1200 ids and
    // need wider keys.
    for (auto& v : flat.back) v = v % 3 == 0 ? 0 : 2;
    for (auto& v : flat.front) v = 0;
    levels.push_back(flat);
    for (size_t i = 0; i < levels.size(); ++i) {
        // The compiled copy gets a name of its own, so the comparison cannot be met by the input
        // file itself.
        std::string lev = temp("rt" + std::to_string(i) + ".lev"), txt = temp("rt" + std::to_string(i) + ".txt"),
                    again = temp("rt" + std::to_string(i) + "b.lev");
        write_temp_level(level_bytes(levels[i]), "rt" + std::to_string(i) + ".lev");
        auto d = kipolevel("decompile " + shell_arg(lev) + " " + shell_arg(txt));
        ASSERT_EQ(d.status, 0) << i << d.output;
        auto c = kipolevel("compile " + shell_arg(txt) + " " + shell_arg(again));
        ASSERT_EQ(c.status, 0) << i << c.output;
        // Comparing inside EXPECT_TRUE makes a mismatch print the level's number instead of two
        // long byte arrays.
        EXPECT_TRUE(unpacked(again) == level_bytes(levels[i])) << "level " << i;
    }
    // The sample custom levels, as shipped.
    for (const char* name : {"tutorial", "switches", "tower"}) {
        std::string lev = std::string("custom levels/") + name + ".lev";
        auto d = kipolevel("decompile " + shell_arg(lev) + " " + shell_arg(temp("s.txt")));
        ASSERT_EQ(d.status, 0) << d.output;
        // The same two temporary names serve all three samples, so a failed run must stop the test
        // here; otherwise the previous sample's output could be compared.
        ASSERT_EQ(kipolevel("compile " + shell_arg(temp("s.txt")) + " " + shell_arg(temp("s.lev"))).status, 0);
        EXPECT_TRUE(unpacked(temp("s.lev")) == unpacked(lev)) << name;
    }
}

TEST(level_tool, many_distinct_tiles_get_wider_keys_and_still_round_trip) {
    sys_init_headless();
    LEVEL_FILE lev = numbered_level(30, 20);  // 1200 distinct ids
    write_temp_level(level_bytes(lev), "wide.lev");
    ASSERT_EQ(kipolevel("decompile " + shell_arg(temp("wide.lev")) + " " + shell_arg(temp("wide.txt"))).status, 0);
    std::ifstream in(temp("wide.txt"));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("cell: 2"), std::string::npos);
    ASSERT_EQ(kipolevel("compile " + shell_arg(temp("wide.txt")) + " " + shell_arg(temp("wide2.lev"))).status, 0);
    EXPECT_TRUE(unpacked(temp("wide2.lev")) == level_bytes(lev));
}

TEST(level_tool, a_good_source_compiles_into_what_the_game_loads) {
    sys_init_headless();
    write_text(temp("good.txt"), good_source());
    // With --strict a warning gives exit status 1, so status 0 and empty output together show that
    // the source raises no complaint at all.
    auto r = kipolevel("compile --strict " + shell_arg(temp("good.txt")) + " " + shell_arg(temp("good.lev")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    // load_map() takes its path from the global mapname and fills the globals checked below.
    std::snprintf(mapname, sizeof mapname, "%s", temp("good.lev").c_str());
    ASSERT_EQ(load_map(), 0);
    EXPECT_EQ(ax, 20);
    // The map is indexed by row, then column, both from 0: the first G is the fifth character of
    // row 12.
    EXPECT_EQ(map[12][4], tile::gem);
    EXPECT_EQ(map[12][17], tile::exit_closed);
    EXPECT_EQ(map[13][0], 2);
    // Row 13 starts at pixel 32 * 13 = 416, so the sum must be 415, the pixel line just above it.
    EXPECT_EQ(enemies[0].y + enemies[0].height, 32 * 13 - 1) << "floor=13 stands it on row 13";
    EXPECT_EQ(enemies[0].direction, 1);
    EXPECT_EQ(background, 9);
}

TEST(level_tool, errors_name_file_line_and_column) {
    sys_init_headless();
    const std::string base = good_source();
    const auto with = good_source_with;
    // Columns count from 1: the X at index 13 of its row is reported as column 14. A row of 19
    // cells is reported at column 20, just past its end.
    struct {
        std::string text;
        std::string message;  // after "file:"
    } cases[] = {
        {with("....G....G.......E..", "....G....G...X...E.."), "26:14: error: 'X' is not in the legend"},
        {with("size: 20 15", "size: 301 15"), "2:7: error: width 301 outside 1..300"},
        {with("time: 100", "time: soon"), "6:7: error: time: 'soon' is not a whole number"},
        {with("G gem", "G diamond"), "11:3: error: 'diamond' is neither a tile name nor a number"},
        {with("....G....G.......E..", "....G....G.......E."), "26:20: error: layer row 12 has 19 cells"},
        {with("delay=4", "speed=4"), "8:28: error: unknown enemy field 'speed'"},
        {base.substr(0, base.size() - 21), "28:1: error: the back layer has 14 rows, the level is 15 high"},
    };
    for (const auto& c : cases) {
        write_text(temp("bad.txt"), c.text);
        auto r = kipolevel("check " + shell_arg(temp("bad.txt")));
        EXPECT_EQ(r.status, 1) << c.message;
        // The path and the message are searched for as one string, so the position must directly
        // follow the file name, while other output may surround it.
        EXPECT_NE(r.output.find(temp("bad.txt") + ":" + c.message), std::string::npos)
            << "want " << c.message << "\ngot " << r.output;
    }
    // A packed file: the byte at which it goes wrong.
    LEVEL_FILE lev = numbered_level(5, 5);
    std::vector<unsigned char> b = level_bytes(lev);
    // The cut is made before packing, so the packed file itself unpacks and the fault lies in the
    // level data. Byte positions in the message count unpacked bytes: 50 is 10 past the start of
    // the back layer.
    b.resize(50);
    write_temp_level(b, "cut.lev");
    auto r = kipolevel("check " + shell_arg(temp("cut.lev")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(temp("cut.lev") + ": error: file ends at byte 50, inside the back layer at byte 40"),
              std::string::npos)
        << r.output;
}

// Every world the tool names is a backdrop picture in def.dat, in the order of the file: the
// game's own three first, then the further worlds.
TEST(level_tool, backdrop_names_give_the_pictures_in_def_dat) {
    sys_init_headless();
    // Must precede load_datafile(), which converts bitmaps as it loads them according to this
    // setting.
    set_color_conversion(COLORCONV_NONE);
    DATAFILE* def_file = load_datafile("data/def.dat");
    ASSERT_NE(def_file, nullptr);
    const struct {
        const char* name;
        int32_t object;
    } worlds[] = {{"hills", 9}, {"cave", 10},  {"night", 11}, {"snow", 12},  {"autumn", 13},
                  {"desert", 14}, {"lava", 15}, {"stars", 16}, {"clouds", 17}};
    // The loaded array has no stored length; an entry of type DAT_END closes it. With 18 objects
    // the valid indices are 0 to 17, and the backdrops take 9 to 17.
    int pictures = 0;
    while (def_file[pictures].type != DAT_END) ++pictures;
    EXPECT_EQ(pictures, 18) << "def.dat holds the nine backdrops after its nine other objects";
    for (const auto& w : worlds) {
        write_text(temp("world.txt"), good_source_with("background: hills", std::string("background: ") + w.name));
        auto r = kipolevel("compile --strict " + shell_arg(temp("world.txt")) + " " + shell_arg(temp("world.lev")));
        ASSERT_EQ(r.status, 0) << w.name << ": " << r.output;
        LEVEL_FILE lev;
        std::string error;
        ASSERT_TRUE(read_level_file(temp("world.lev").c_str(), lev, error)) << error;
        EXPECT_EQ(lev.background, w.object) << w.name;
        // Guards the indexing below, and the type check after it guards the cast to BITMAP.
        ASSERT_LT(w.object, pictures);
        ASSERT_EQ(def_file[w.object].type, DAT_BITMAP) << w.name;
        auto* b = static_cast<BITMAP*>(def_file[w.object].dat);
        EXPECT_EQ(b->w, 640) << w.name;
        EXPECT_EQ(b->h, 480) << w.name;
        // and back: the decompiled text names the world
        ASSERT_EQ(kipolevel("decompile " + shell_arg(temp("world.lev")) + " " + shell_arg(temp("world2.txt"))).status, 0);
        std::ifstream in(temp("world2.txt"));
        std::stringstream text;
        text << in.rdbuf();
        // The line end in the searched text makes the whole name match, not just its beginning.
        EXPECT_NE(text.str().find(std::string("background: ") + w.name + "\n"), std::string::npos) << text.str();
    }
    unload_datafile(def_file);
}

TEST(level_tool, warnings_point_at_gameplay_problems) {
    sys_init_headless();
    const auto with = good_source_with;
    // Each edit upsets one property of the good source. For example, a hero at y 600 lies below a
    // map of 15 * 32 = 480 pixels, and gems set to 3 asks for one more than the two in row 12.
    struct {
        std::string text;
        std::string message;
    } cases[] = {
        {with("....G....G.......E..", "....G....G.........."), "2:1: warning: no exit"},
        {with("gems: 2", "gems: 3"), "7:1: warning: the level holds 2 gems but needs 3"},
        {with("hero: 40 377", "hero: 40 100"), "3:1: warning: the hero starts in the air"},
        {with("hero: 40 377", "hero: 40 600"), "3:1: warning: the hero starts outside the map"},
        {with("floor=13", "y=396"), "8:1: warning: enemy 1 does not stand on a floor"},
        {with("gems: 2", "gems: 0"), "26:18: warning: the level needs no gems, so a closed exit never opens"},
        {with("background: hills", "background: 18"), "5:1: warning: background 18 is not a backdrop"},
        {with("background: hills", "background: 8"), "5:1: warning: background 8 is not a backdrop"},
    };
    for (const auto& c : cases) {
        write_text(temp("warn.txt"), c.text);
        auto r = kipolevel("check " + shell_arg(temp("warn.txt")));
        EXPECT_EQ(r.status, 0) << "warnings alone pass: " << c.message;
        EXPECT_NE(r.output.find(temp("warn.txt") + ":" + c.message), std::string::npos)
            << "want " << c.message << "\ngot " << r.output;
        // The same text must fail under --strict, which shows that the option changes the exit
        // status for warnings.
        EXPECT_EQ(kipolevel("check --strict " + shell_arg(temp("warn.txt"))).status, 1) << c.message;
    }
    // The menu backdrop needs no exit.
    write_text(temp("backdrop.txt"), with("....G....G.......E..", "...................."));
    // Blanking the row removes the gems as well as the exit, so other warnings may remain; the
    // check is therefore for the absence of this one message, not for empty output.
    auto r = kipolevel("check --backdrop " + shell_arg(temp("backdrop.txt")));
    EXPECT_EQ(r.output.find("no exit"), std::string::npos) << r.output;
}
