// The level tool as players run it (./kipolevel beside the game): exact round trips between
// .lev and text, and messages that say what is wrong and where.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "level_fixture.h"

namespace {

struct run_result {
    int status;
    std::string output;  // stdout and stderr
};

// Runs the tool; `env` is put before the command ("NAME=value ...").
run_result kipolevel(const std::string& args, const std::string& env = "") {
    // A tool that waits for ever (on a FIFO, say) is stopped, and the test fails.
    std::string cmd = env + " timeout 60 ./kipolevel " + args + " 2>&1";
    run_result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string shell_arg(const std::string& s) { return "'" + s + "'"; }

std::string temp(const std::string& name) { return level_temp_dir() + "/" + name; }

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

std::string replaced_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A source and a message it must give (after "file:").
struct source_case {
    std::string text;
    std::string message;
};

// A folder of its own for a test that looks at every file beside its output; gone afterwards.
struct tool_folder {
    std::string path;
    tool_folder() {
        std::string tmpl = temp("out_XXXXXX");
        path = mkdtemp(tmpl.data()) ? tmpl : level_temp_dir();
    }
    ~tool_folder() {
        std::error_code ignored;
        if (path != level_temp_dir()) std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST(level_tool, decompile_then_compile_gives_back_every_byte) {
    sys_init_headless();
    // Ordinary levels and files with everything the game ignores.
    std::vector<LEVEL_FILE> levels;
    levels.push_back(numbered_level(3, 2));  // over 93 distinct ids would need wider keys: see below
    LEVEL_FILE odd = numbered_level(7, 5);
    odd.unused1 = -5, odd.unused2 = 123456, odd.facing = 65537, odd.music = -1;
    odd.name = "  \"quoted\" \\ #not a comment\x01";
    odd.name_rest = "and more than 31 characters";
    odd.line_end = "\r\n";
    odd.trailing = {0, 255, 10, 13};
    odd.enemies.push_back({-3, 7, 12, -4, 1, 2, 9, 0, 5});
    odd.enemies.push_back({100, 395, 0, 0, 32, 20, 1, 4, 1});
    levels.push_back(odd);
    LEVEL_FILE bare = numbered_level(2, 2);
    bare.name.clear();
    bare.line_end.clear();  // the file ends right after the gems field
    levels.push_back(bare);
    LEVEL_FILE flat = numbered_level(40, 15);
    for (auto& v : flat.back) v = v % 3 == 0 ? 0 : 2;
    for (auto& v : flat.front) v = 0;
    levels.push_back(flat);
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string lev = temp("rt" + std::to_string(i) + ".lev"), txt = temp("rt" + std::to_string(i) + ".txt"),
                    again = temp("rt" + std::to_string(i) + "b.lev");
        write_temp_level(level_bytes(levels[i]), "rt" + std::to_string(i) + ".lev");
        auto d = kipolevel("decompile " + shell_arg(lev) + " " + shell_arg(txt));
        ASSERT_EQ(d.status, 0) << i << d.output;
        auto c = kipolevel("compile " + shell_arg(txt) + " " + shell_arg(again));
        ASSERT_EQ(c.status, 0) << i << c.output;
        EXPECT_TRUE(unpacked(again) == level_bytes(levels[i])) << "level " << i;
        EXPECT_EQ(read_all(again), read_all(lev)) << "level " << i << ": not the library's own packed form";
    }
    // The sample custom levels, as shipped.
    for (const char* name : {"tutorial", "switches", "tower"}) {
        std::string lev = std::string("custom levels/") + name + ".lev";
        auto d = kipolevel("decompile " + shell_arg(lev) + " " + shell_arg(temp("s.txt")));
        ASSERT_EQ(d.status, 0) << d.output;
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
    auto r = kipolevel("compile --strict " + shell_arg(temp("good.txt")) + " " + shell_arg(temp("good.lev")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    std::snprintf(mapname, sizeof mapname, "%s", temp("good.lev").c_str());
    ASSERT_EQ(load_map(), 0);
    EXPECT_EQ(ax, 20);
    EXPECT_EQ(map[12][4], tile::gem);
    EXPECT_EQ(map[12][17], tile::exit_closed);
    EXPECT_EQ(map[13][0], 2);
    EXPECT_EQ(enemies[0].y + enemies[0].height, 32 * 13 - 1) << "floor=13 stands it on row 13";
    EXPECT_EQ(enemies[0].direction, 1);
    EXPECT_EQ(background, 9);
}

TEST(level_tool, errors_name_file_line_and_column) {
    sys_init_headless();
    const std::string base = good_source();
    const auto with = good_source_with;
    const source_case cases[] = {
        {with("....G....G.......E..", "....G....G...X...E.."), "26:14: error: 'X' is not in the legend"},
        {with("size: 20 15", "size: 301 15"), "2:7: error: width 301 outside 1..300"},
        {with("time: 100", "time: soon"), "6:7: error: time: 'soon' is not a whole number"},
        {with("G gem", "G diamond"), "11:3: error: 'diamond' is neither a tile name nor a number"},
        {with("....G....G.......E..", "....G....G.......E."), "26:20: error: layer row 12 has 19 cells"},
        {with("delay=4", "speed=4"), "8:28: error: unknown enemy field 'speed'"},
        {base.substr(0, base.size() - 21), "28:1: error: the back layer has 14 rows, the level is 15 high"},
        // Positions the game's reader refuses, at the number.
        {with("hero: 40 377", "hero: 40000 377"), "3:7: error: hero x 40000 outside -32768..32767"},
        {with("camera: 0 0", "camera: 0 -32769"), "4:11: error: camera y -32769 outside -32768..32767"},
        // A clock whose end-of-level count would not end within a minute.
        {with("time: 100", "time: 3601"), "6:7: error: time 3601 above 3600"},
        {with("time: 100", "time: 2147483645"), "6:7: error: time 2147483645 above 3600"},
        // A quote that a backslash leaves open.
        {with("name: Test", "name: \"Test\\"), "1:13: error: unfinished or bad quoted text"},
        {with("name: Test", "name: \"Test"), "1:12: error: unfinished or bad quoted text"},
        // Rows and columns count UTF-8 characters, not bytes.
        {replaced_all(with("....G....G.......E..", "....G....G...X...E.."), "G", "\xc3\xa9"),
         "26:14: error: 'X' is not in the legend"},
        {replaced_all(with("....G....G.......E..", "....G....G.......E..."), "G", "\xe2\x98\x85"),
         "26:21: error: layer row 12 has 21 cells, the level is 20 wide"},
        // Echoes are cut short and show control bytes as escapes.
        {with("time: 100", "time: " + std::string(1000000, '9')),
         "6:7: error: time: '" + std::string(40, '9') + "...' is not a whole number"},
        {with("G gem", "G g\x1bm"), "11:3: error: 'g\\x1bm' is neither a tile name nor a number"},
    };
    for (const auto& c : cases) {
        write_text(temp("bad.txt"), c.text);
        auto r = kipolevel("check " + shell_arg(temp("bad.txt")));
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.output.find(temp("bad.txt") + ":" + c.message), std::string::npos)
            << "want " << c.message << "\ngot " << r.output.substr(0, 2000);
        EXPECT_LT(r.output.size(), 1000u) << c.message;
    }
    // A packed file: the byte at which it goes wrong.
    LEVEL_FILE lev = numbered_level(5, 5);
    std::vector<unsigned char> b = level_bytes(lev);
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
    set_color_conversion(COLORCONV_NONE);
    DATAFILE* def_file = load_datafile("data/def.dat");
    ASSERT_NE(def_file, nullptr);
    const struct {
        const char* name;
        int32_t object;
    } worlds[] = {{"hills", 9}, {"cave", 10},  {"night", 11}, {"snow", 12},  {"autumn", 13},
                  {"desert", 14}, {"lava", 15}, {"stars", 16}, {"clouds", 17}};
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
        EXPECT_NE(text.str().find(std::string("background: ") + w.name + "\n"), std::string::npos) << text.str();
    }
    unload_datafile(def_file);
}

TEST(level_tool, warnings_point_at_gameplay_problems) {
    sys_init_headless();
    const auto with = good_source_with;
    const source_case cases[] = {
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
        EXPECT_EQ(kipolevel("check --strict " + shell_arg(temp("warn.txt"))).status, 1) << c.message;
    }
    // The menu backdrop needs no exit.
    write_text(temp("backdrop.txt"), with("....G....G.......E..", "...................."));
    auto r = kipolevel("check --backdrop " + shell_arg(temp("backdrop.txt")));
    EXPECT_EQ(r.output.find("no exit"), std::string::npos) << r.output;
}

TEST(level_tool, one_fault_gives_one_message_and_the_rest_is_still_checked) {
    sys_init_headless();
    const auto with = good_source_with;
    const std::string base = good_source();
    const std::string rows = base.substr(base.find("back:\n") + 6);
    const source_case cases[] = {
        {with("size: 20 15", "sise: 20 15"), "2:1: error: unknown key 'sise' (did you mean size?)"},
        {with("size: 20 15", "size 20 15"), "2:1: error: a ':' belongs after size"},
        {with("size: 20 15", "size: 20 1S"), "2:10: error: size: '1S' is not a whole number"},
        {with("size: 20 15", "size: 20 0"), "2:10: error: height 0 outside 1..300"},
        {with("name: Test", "nmae: Test"), "1:1: error: unknown key 'nmae' (did you mean name?)"},
        {with("time: 100", "tme: 100"), "6:1: error: unknown key 'tme' (did you mean time?)"},
        {with("legend:", "legand:"), "9:1: error: unknown key 'legand' (did you mean legend:?)"},
        {with("G gem", "G diamond"), "11:3: error: 'diamond' is neither a tile name nor a number"},
        {with("back:", "bakc:"), "13:1: error: unknown key 'bakc' (did you mean back:?)"},
        {with("back:", "back"), "13:1: error: a ':' belongs after back"},
        {with("size: 20 15\n", ""), "28:1: error: no size line"},
        {with("size: 20 15\n", "") + "size: 20 15\n", "28:1: error: the size must come before the layers"},
        {base + "back:\n" + rows, "29:1: error: back layer given twice"},
        {base.substr(0, base.size() - 21) + "front:\n" + rows,
         "28:1: error: the back layer has 14 rows, the level is 15 high"},
    };
    for (const auto& c : cases) {
        write_text(temp("one.txt"), c.text);
        auto r = kipolevel("check " + shell_arg(temp("one.txt")));
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.output, temp("one.txt") + ":" + c.message + "\n");
    }
    // After a lost size the rows are still looked up in the legend.
    write_text(temp("two.txt"), replaced_all(with("size: 20 15", "sise: 20 15"), "....G....G.......E..",
                                             "....G....G...X...E.."));
    auto r = kipolevel("check " + shell_arg(temp("two.txt")));
    EXPECT_EQ(r.output, temp("two.txt") + ":2:1: error: unknown key 'sise' (did you mean size?)\n" +
                            temp("two.txt") + ":26:14: error: 'X' is not in the legend\n");
}

TEST(level_tool, a_byte_order_mark_and_every_line_end_read_alike) {
    sys_init_headless();
    write_text(temp("plain.txt"), good_source());
    ASSERT_EQ(kipolevel("compile --strict " + shell_arg(temp("plain.txt")) + " " + shell_arg(temp("plain.lev"))).status, 0);
    const std::string bad_row = "....G....G...X...E..";
    struct {
        const char* name;
        std::string (*form)(const std::string&);
    } forms[] = {
        {"bom", [](const std::string& t) { return "\xef\xbb\xbf" + t; }},
        {"crlf", [](const std::string& t) { return replaced_all(t, "\n", "\r\n"); }},
        {"cr", [](const std::string& t) { return replaced_all(t, "\n", "\r"); }},
        {"bom_cr", [](const std::string& t) { return "\xef\xbb\xbf" + replaced_all(t, "\n", "\r"); }},
    };
    for (const auto& f : forms) {
        const std::string txt = temp(std::string(f.name) + ".txt"), lev = temp(std::string(f.name) + ".lev");
        write_text(txt, f.form(good_source()));
        auto r = kipolevel("compile --strict " + shell_arg(txt) + " " + shell_arg(lev));
        ASSERT_EQ(r.status, 0) << f.name << r.output;
        EXPECT_EQ(r.output, "") << f.name;
        EXPECT_EQ(read_all(lev), read_all(temp("plain.lev"))) << f.name;
        // Lines and columns as in the plain file.
        write_text(txt, f.form(good_source_with("....G....G.......E..", bad_row)));
        r = kipolevel("check " + shell_arg(txt));
        EXPECT_EQ(r.output, txt + ":26:14: error: 'X' is not in the legend\n") << f.name;
    }
}

TEST(level_tool, inputs_are_regular_files_of_bounded_size) {
    sys_init_headless();
    tool_folder dir;
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder.lev").c_str(), 0700), 0);
    // Sparse files: large on paper, nothing on the disk.
    auto sparse = [&](const std::string& name, const std::string& start, off_t size) {
        write_text(dir / name, start);
        EXPECT_EQ(truncate((dir / name).c_str(), size), 0);
        return dir / name;
    };
    struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir / "fifo.txt", "error: cannot read the file: it is a FIFO, not a regular file"},
        {"/dev/zero", "error: cannot read the file: it is a device, not a regular file"},
        {dir / "folder.lev", "error: cannot read the file: it is a folder, not a regular file"},
        {dir / "missing.txt", "error: cannot open the file: No such file or directory"},
        {sparse("huge.txt", "# big\n", off_t(16) << 30),
         "error: the file has 17179869184 bytes; a text source holds at most 16 MiB"},
        {sparse("over.txt", "# big\n", (off_t(16) << 20) + 1),
         "error: the file has 16777217 bytes; a text source holds at most 16 MiB"},
        {sparse("huge.lev", "slh!", off_t(100) << 20),
         "error: the file has 104857600 bytes; a packed level holds at most 72 MiB"},
    };
    for (const auto& c : cases) {
        auto r = kipolevel("check " + shell_arg(c.path));
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.output.find(c.path + ": " + c.message), std::string::npos) << "want " << c.message << "\ngot " << r.output;
    }
    // Up to the limit a text is read: all comments and blank lines, no level.
    std::string filler(size_t(16) << 20, '\n');
    filler.replace(0, 2, "#\n");
    write_text(dir / "full.txt", filler);
    auto r = kipolevel("check " + shell_arg(dir / "full.txt"));
    EXPECT_EQ(r.output, dir / "full.txt" + ":16777216:1: error: no size line\n");
    struct stat st {};
    ASSERT_EQ(stat((dir / "fifo.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(level_tool, outputs_replace_the_old_file_whole_and_never_the_input) {
    sys_init_headless();
    tool_folder dir;
    write_text(dir / "new.txt", good_source());
    write_text(dir / "old.lev", "the old level");
    ASSERT_EQ(chmod((dir / "old.lev").c_str(), 0640), 0);
    // A second name of the old file: a write in place would change it too.
    ASSERT_EQ(link((dir / "old.lev").c_str(), (dir / "kept.lev").c_str()), 0);
    auto r = kipolevel("compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "old.lev"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_all(dir / "kept.lev"), "the old level");
    LEVEL_FILE got;
    std::string error;
    EXPECT_TRUE(read_level_file((dir / "old.lev").c_str(), got, error)) << error;
    struct stat st {};
    ASSERT_EQ(stat((dir / "old.lev").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"kept.lev", "new.txt", "old.lev"})) << "nothing left beside it";

    // Through a symbolic link the file it names is replaced, and the link stays.
    ASSERT_EQ(symlink("kept.lev", (dir / "link.lev").c_str()), 0);
    r = kipolevel("compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "link.lev"));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(lstat((dir / "link.lev").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_all(dir / "kept.lev"), read_all(dir / "old.lev"));

    // Refused, and the files as they were: the input under any name, something not a regular
    // file (a write there would replace it by a file), a folder that is not there.
    ASSERT_EQ(symlink("new.txt", (dir / "alias.txt").c_str()), 0);
    ASSERT_EQ(link((dir / "old.lev").c_str(), (dir / "again.lev").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "fifo.lev").c_str(), 0600), 0);
    const std::string before = read_all(dir / "new.txt"), level = read_all(dir / "old.lev");
    struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "new.txt"),
         dir / "new.txt: error: the output is the input file"},
        {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir.path + "/./new.txt"),
         dir.path + "/./new.txt: error: the output is the input file"},
        {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "alias.txt"),
         dir / "alias.txt: error: the output is the input file"},
        {"decompile " + shell_arg(dir / "old.lev") + " " + shell_arg(dir / "again.lev"),
         dir / "again.lev: error: the output is the input file"},
        {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "fifo.lev"),
         dir / "fifo.lev: error: cannot write the file: it is a FIFO, and kipolevel only writes regular files"},
        {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "none/x.lev"),
         dir / "none/x.lev: error: cannot create a new file beside it: No such file or directory"},
    };
    for (const auto& c : cases) {
        r = kipolevel(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << "want " << c.message << "\ngot " << r.output;
    }
    EXPECT_EQ(read_all(dir / "new.txt"), before);
    EXPECT_EQ(read_all(dir / "old.lev"), level);
    ASSERT_EQ(stat((dir / "fifo.lev").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"again.lev", "alias.txt", "fifo.lev", "kept.lev", "link.lev",
                                                     "new.txt", "old.lev"}));
}

TEST(level_tool, decompile_writes_only_texts_that_compile_back) {
    sys_init_headless();
    // A clock the game cannot count down in time: the game's own reader refuses the file, so
    // check and decompile refuse it too and write nothing.
    LEVEL_FILE slow = numbered_level(3, 2);
    slow.time = 2147483645;
    write_temp_level(level_bytes(slow), "slow.lev");
    auto r = kipolevel("check " + shell_arg(temp("slow.lev")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(temp("slow.lev") + ": error: time 2147483645 above 3600"), std::string::npos)
        << r.output;
    r = kipolevel("decompile " + shell_arg(temp("slow.lev")) + " " + shell_arg(temp("slow.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(temp("slow.txt")));
    // Bytes after the name that would make a text beyond what compile reads: no text at all.
    LEVEL_FILE tail = numbered_level(3, 2);
    tail.trailing.assign(size_t(9) << 20, 0xa5);
    write_temp_level(level_bytes(tail), "tail.lev");
    r = kipolevel("decompile " + shell_arg(temp("tail.lev")) + " " + shell_arg(temp("tail.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("error: as text this level would have"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(temp("tail.txt")));
}

TEST(level_tool, a_failing_flush_or_close_is_an_error_and_keeps_the_old_file) {
    sys_init_headless();
    tool_folder dir;
    write_text(dir / "new.txt", good_source());
    ASSERT_EQ(kipolevel("compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "new.lev")).status, 0);
    write_text(dir / "old.lev", "the old level");
    write_text(dir / "old.txt", "the old text");
    for (const char* call : {"fsync", "close"}) {
        // The sanitizer runtime must come first among the libraries; here it need not.
        const std::string env = std::string("KIPO_FAIL=") + call + " LD_PRELOAD=" + KIPO_FAULT_IO +
                                " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
        const std::pair<std::string, std::string> runs[] = {
            {"compile " + shell_arg(dir / "new.txt") + " " + shell_arg(dir / "old.lev"), dir / "old.lev"},
            {"decompile " + shell_arg(dir / "new.lev") + " " + shell_arg(dir / "old.txt"), dir / "old.txt"},
        };
        for (const auto& [args, out] : runs) {
            auto r = kipolevel(args, env);
            EXPECT_EQ(r.status, 1) << call << " " << args;
            EXPECT_NE(r.output.find(out + ": error: cannot write the file: Input/output error (the old file is kept)"),
                      std::string::npos)
                << call << "\n" << r.output;
        }
        EXPECT_EQ(read_all(dir / "old.lev"), "the old level") << call;
        EXPECT_EQ(read_all(dir / "old.txt"), "the old text") << call;
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"new.lev", "new.txt", "old.lev", "old.txt"})) << call;
    }
}

TEST(level_tool, a_time_above_3600_is_an_error_in_a_source_and_in_a_level_file) {
    sys_init_headless();
    write_text(temp("slow.txt"), good_source_with("time: 100", "time: 3601"));
    auto r = kipolevel("compile " + shell_arg(temp("slow.txt")) + " " + shell_arg(temp("slow.lev")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(temp("slow.txt") + ":6:7: error: time 3601 above 3600"), std::string::npos) << r.output;
    EXPECT_FALSE(std::ifstream(temp("slow.lev")).good()) << "a level file was written";
    write_text(temp("top.txt"), good_source_with("time: 100", "time: 3600"));
    EXPECT_EQ(kipolevel("check " + shell_arg(temp("top.txt"))).status, 0);
    // A level file from elsewhere with the time the game refuses.
    LEVEL_FILE lev = numbered_level(5, 5);
    lev.time = 2147483645;
    write_temp_level(level_bytes(lev), "huge_time.lev");
    r = kipolevel("check " + shell_arg(temp("huge_time.lev")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("time 2147483645 above 3600"), std::string::npos) << r.output;
}
