// The high-score table: placing a score, typing a name, moving rows down, and hisc.dat.
#include <sys/stat.h>

#include "game/startup.h"
#include "persist/atomic_file.h"
#include "persist_fixture.h"

namespace {

int key_of(int scancode, int ch) { return scancode << 8 | ch; }
int letter(char c) { return key_of(KEY_A + (c | 0x20) - 'a', c); }
const int enter_key = key_of(KEY_ENTER, '\r');
const int enter_pad = key_of(KEY_ENTER_PAD, '\r');
const int backspace = key_of(KEY_BACKSPACE, 8);
const int escape = key_of(KEY_ESC, 27);

// Keys fed to the game over virtual time, one every few ticks, as a player would type them.
struct typist {
    static std::vector<int> script;
    static size_t next;
    static int ticks;
    static void hook() {
        ++ticks;
        if (ticks % 3 == 0 && next < script.size()) sys_simulate_keypress(script[next++]);
        // A screen that never ends would hang the suite; fail loudly instead.
        if (ticks > 100000) throw std::runtime_error("screen did not end");
    }
    static void start(std::vector<int> keys) {
        script = std::move(keys);
        next = 0;
        ticks = 0;
        sys_input_hook = hook;
    }
};
std::vector<int> typist::script;
size_t typist::next;
int typist::ticks;

// A datafile whose font object is the library's own font, for the screens' texts.
struct font_datafile : memdat {
    font_datafile() : memdat(defobj::font + 1) { set(defobj::font, font, DAT_FONT); }
};

// The back buffer the screens draw into, made for the test when start-up has not made one,
// under the library's default palette so that makecol(255, 255, 255) is a visible ink.
struct back_buffer {
    BITMAP* made = nullptr;
    back_buffer() {
        if (!swap_screen) swap_screen = made = create_bitmap(screen_w, screen_h);
        sys_set_palette(default_palette);
        EXPECT_NE(makecol(255, 255, 255), 0);
    }
    ~back_buffer() {
        if (made) {
            swap_screen = nullptr;
            destroy_bitmap(made);
        }
    }
};

// Whether `text` in the library font stands at (x, y) in `colour`: every pixel of the glyphs is
// there in that colour, whatever lies around them.
bool text_drawn(BITMAP* bmp, const char* text, int x, int y, int colour) {
    const int w = text_length(font, text), h = text_height(font);
    BITMAP* want = create_bitmap(w, h);
    clear_to_color(want, 0);
    textout_ex(want, font, text, 0, 0, 1, -1);
    int ink = 0, wrong = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (getpixel(want, i, j) == 1) {
                ++ink;
                if (getpixel(bmp, x + i, y + j) != colour) ++wrong;
            }
    destroy_bitmap(want);
    return ink > 0 && wrong == 0;
}

bool any_ink(BITMAP* bmp, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (getpixel(bmp, x, y) != 0) return true;
    return false;
}

using hiscore_test = persist_dir;

}  // namespace

TEST_F(hiscore_test, default_table) {
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(highscore[i].name, "Quorvel");
        EXPECT_EQ(highscore[i].x, 100);
        EXPECT_EQ(highscore[i].y, 110 + 35 * i);
        EXPECT_EQ(highscore[i].points, 700 - 100 * i);
    }
    const int32_t levels_reached[7] = {9, 7, 5, 4, 3, 2, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(highscore[i].level, levels_reached[i]);
}

TEST_F(hiscore_test, a_score_takes_the_first_row_with_fewer_points) {
    const struct {
        int32_t score;
        int place;
    } cases[] = {{701, 0}, {700, 1}, {500, 3}, {501, 2}, {101, 6}, {100, -1}, {0, -1}, {INT32_MIN, -1},
                 {INT32_MAX, 0}};
    for (const auto& c : cases) EXPECT_EQ(highscore_place(c.score), c.place) << c.score;
}

TEST_F(hiscore_test, name_entry_keys) {
    const std::vector<int> nineteen(19, letter('q'));
    const struct {
        const char* what;
        std::vector<int> keys;  // up to and including the key that ends the entry
        const char* name;
    } cases[] = {
        {"typed", {letter('K'), letter('i'), letter('p'), enter_key}, "Kip"},
        {"keypad Enter ends too", {letter('a'), enter_pad}, "a"},
        {"empty name", {enter_key}, ""},
        {"Backspace on empty does nothing", {backspace, backspace, letter('b'), enter_key}, "b"},
        {"Backspace drops the last", {letter('a'), letter('b'), backspace, letter('c'), enter_key}, "ac"},
        {"no character, no letter", {key_of(KEY_LEFT, 0), key_of(KEY_F1, 0), letter('x'), enter_key}, "x"},
        {"Escape is not stored", {escape, letter('y'), escape, enter_key}, "y"},
        {"space and digits are", {key_of(KEY_SPACE, ' '), key_of(KEY_7, '7'), enter_key}, " 7"},
    };
    for (const auto& c : cases) {
        NAME_ENTRY e{};
        size_t ended_at = 0;
        for (size_t i = 0; i < c.keys.size() && !ended_at; ++i)
            if (name_entry_key(e, c.keys[i])) ended_at = i + 1;
        EXPECT_EQ(ended_at, c.keys.size()) << c.what;
        EXPECT_STREQ(e.text, c.name) << c.what;
        EXPECT_EQ(e.count, static_cast<int>(std::strlen(c.name))) << c.what;
    }
    // The 19th character is ignored; after a Backspace there is room again.
    NAME_ENTRY e{};
    for (int k : nineteen) EXPECT_FALSE(name_entry_key(e, k));
    EXPECT_EQ(std::string(e.text), std::string(18, 'q'));
    name_entry_key(e, backspace);
    name_entry_key(e, letter('z'));
    EXPECT_EQ(std::string(e.text), std::string(17, 'q') + "z");
}

TEST_F(hiscore_test, insertion_moves_entries_down_but_not_positions) {
    for (int i = 0; i < 7; ++i) highscore[i].name[0] = static_cast<char>('A' + i);  // tell rows apart
    insert_highscore(2, "New", 555, 6);
    const char* names[7] = {"Auorvel", "Buorvel", "New", "Cuorvel", "Duorvel", "Euorvel", "Fuorvel"};
    const int32_t points[7] = {700, 600, 555, 500, 400, 300, 200};
    const int32_t lv[7] = {9, 7, 6, 5, 4, 3, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(highscore[i].name, names[i]) << i;
        EXPECT_EQ(highscore[i].points, points[i]) << i;
        EXPECT_EQ(highscore[i].level, lv[i]) << i;
        EXPECT_EQ(highscore[i].x, 100) << i;
        EXPECT_EQ(highscore[i].y, 110 + 35 * i) << i;
    }
    insert_highscore(6, "Last", 201, 1);  // the bottom row: nothing moves
    EXPECT_STREQ(highscore[5].name, "Euorvel");
    EXPECT_STREQ(highscore[6].name, "Last");
    insert_highscore(7, "Nowhere", 1, 1);  // outside the table: ignored
    insert_highscore(-1, "Nowhere", 1, 1);
    EXPECT_STREQ(highscore[6].name, "Last");
}

TEST_F(hiscore_test, new_entry_typed_on_the_screen_is_inserted_and_written) {
    font_datafile dat;
    back_buffer back;
    player1.score = 701;
    int level = 8;
    // A key left in the buffer from before the screen must not count.
    sys_simulate_keypress(enter_key);
    typist::start({letter('Z'), letter('e'), letter('d'), enter_key});
    check_highscore(level, swap_screen, dat.get());
    EXPECT_EQ(typist::next, typist::script.size());
    // The last picture before Enter shows the texts and the typed name at their places.
    const int white = makecol(255, 255, 255);
    EXPECT_TRUE(text_drawn(swap_screen, "Congratulations", 220, 120, white));
    EXPECT_TRUE(text_drawn(swap_screen, "You achieved a highscore", 160, 180, white));
    EXPECT_TRUE(text_drawn(swap_screen, "Write your name", 220, 240, white));
    EXPECT_TRUE(text_drawn(swap_screen, "Zed", 220, 290, white));
    EXPECT_FALSE(any_ink(swap_screen, 0, 290, 219, 297));

    EXPECT_STREQ(highscore[0].name, "Zed");
    EXPECT_EQ(highscore[0].points, 701);
    EXPECT_EQ(highscore[0].level, 8);
    EXPECT_EQ(highscore[6].points, 200);  // the 100-point row dropped out
    for (int i = 0; i < 7; ++i) EXPECT_EQ(highscore[i].y, 110 + 35 * i);

    // The file holds the new table, 672 bytes, explicitly laid out.
    const auto bytes = unpacked("hisc.dat");
    ASSERT_EQ(bytes.size(), 672u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "Zed");
    for (int i = 0; i < 7; ++i) {
        const unsigned char* row = bytes.data() + 96 * i;
        EXPECT_EQ(get_le32(row + 80), 100);
        EXPECT_EQ(get_le32(row + 84), 110 + 35 * i);
        EXPECT_EQ(get_le32(row + 88), highscore[i].points);
        EXPECT_EQ(get_le32(row + 92), highscore[i].level);
    }
}

TEST_F(hiscore_test, a_score_that_does_not_enter_shows_nothing) {
    font_datafile dat;
    back_buffer back;
    player1.score = 100;
    int level = 3;
    typist::start({enter_key});
    check_highscore(level, swap_screen, dat.get());
    EXPECT_EQ(typist::ticks, 0);
    EXPECT_EQ(highscore[6].points, 100);
    EXPECT_FALSE(std::filesystem::exists("hisc.dat"));
}

TEST_F(hiscore_test, file_round_trip_keeps_every_field) {
    for (int i = 0; i < 7; ++i) {
        std::snprintf(highscore[i].name, sizeof highscore[i].name, "row %d", i);
        highscore[i].x = 10 + i;
        highscore[i].y = -20 - i;
        highscore[i].points = 1000 * i - 3;
        highscore[i].level = i + 1;
    }
    std::strcpy(highscore[3].name, std::string(79, 'n').c_str());
    HIGHSCORE_ENTRY want[7];
    std::memcpy(want, highscore, sizeof want);
    ASSERT_EQ(write_highscore(), 0);
    set_default_highscore();
    ASSERT_EQ(load_highscore(), 0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(highscore[i].name, want[i].name);
        EXPECT_EQ(highscore[i].x, want[i].x);
        EXPECT_EQ(highscore[i].y, want[i].y);
        EXPECT_EQ(highscore[i].points, want[i].points);
        EXPECT_EQ(highscore[i].level, want[i].level);
    }
}

TEST_F(hiscore_test, damaged_and_short_files) {
    // A name of 80 bytes without a terminator is cut to 79, never read past.
    std::vector<unsigned char> bytes(672, 'x');
    put_packed_file("hisc.dat", bytes);
    ASSERT_EQ(load_highscore(), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(std::strlen(highscore[i].name), 79u);

    // A file of one row replaces row 0 only.
    set_default_highscore();
    bytes.assign(96, 0);
    std::memcpy(bytes.data(), "Solo", 4);
    put_le32(bytes.data() + 80, 1);
    put_le32(bytes.data() + 84, 2);
    put_le32(bytes.data() + 88, 3);
    put_le32(bytes.data() + 92, 4);
    put_packed_file("hisc.dat", bytes);
    ASSERT_EQ(load_highscore(), 0);
    EXPECT_STREQ(highscore[0].name, "Solo");
    EXPECT_EQ(highscore[0].x, 1);
    EXPECT_EQ(highscore[0].y, 2);
    EXPECT_EQ(highscore[0].points, 3);
    EXPECT_EQ(highscore[0].level, 4);
    EXPECT_STREQ(highscore[1].name, "Quorvel");
    EXPECT_EQ(highscore[1].points, 600);

    // Half a row: the name and two bytes of x arrive, the rest stays.
    set_default_highscore();
    put_le32(bytes.data() + 80, 0x7f7f0201);
    bytes.resize(82);
    put_packed_file("hisc.dat", bytes);
    ASSERT_EQ(load_highscore(), 0);
    EXPECT_STREQ(highscore[0].name, "Solo");
    EXPECT_EQ(highscore[0].x, 0x0201);  // 100 is 0x64: its upper bytes are zero
    EXPECT_EQ(highscore[0].points, 700);
}

TEST_F(hiscore_test, missing_file_is_no_table_and_a_failed_write_is_reported) {
    insert_highscore(0, "Kept", 9999, 11);
    EXPECT_EQ(load_highscore(), 0);
    EXPECT_STREQ(sys_last_message, "");
    EXPECT_STREQ(highscore[0].name, "Kept");  // nothing read, nothing changed

    set_default_highscore();
    ASSERT_EQ(write_highscore(), 0);
    const auto before = unpacked("hisc.dat");
    insert_highscore(0, "Kept", 9999, 11);
    {
        const no_room_for_files full;
        EXPECT_EQ(write_highscore(), -1);
    }
    EXPECT_STREQ(sys_last_message, "Could not save highscore file");
    EXPECT_EQ(unpacked("hisc.dat"), before);
    EXPECT_STREQ(highscore[0].name, "Kept");  // the entry stays in memory
}

TEST_F(hiscore_test, table_screen_waits_for_a_key_and_swallows_escape) {
    font_datafile dat;
    back_buffer back;
    player1.room = room_kind::normal;
    key[KEY_ESC] = 0;
    sys_simulate_keypress(letter('q'));  // emptied on entry, so it does not leave the screen
    struct escape_press {
        static void hook() {
            ++typist::ticks;
            if (typist::ticks == 5) {
                key[KEY_ESC] = 1;
                sys_simulate_keypress(escape);
            }
            if (typist::ticks > 100000) throw std::runtime_error("screen did not end");
        }
    };
    typist::ticks = 0;
    sys_input_hook = escape_press::hook;
    display_highscore(swap_screen, dat.get());
    EXPECT_GE(typist::ticks, 5);
    EXPECT_EQ(key[KEY_ESC], 0);
    EXPECT_FALSE(sys_keypressed());
    // Headers in magenta, and the rows' three columns in white.
    const int magenta = makecol(255, 0, 255), white = makecol(255, 255, 255);
    ASSERT_NE(magenta, white);
    EXPECT_TRUE(text_drawn(swap_screen, "Name", 100, 80, magenta));
    EXPECT_TRUE(text_drawn(swap_screen, "Level", 350, 80, magenta));
    EXPECT_TRUE(text_drawn(swap_screen, "Points", 460, 80, magenta));
    EXPECT_TRUE(text_drawn(swap_screen, "Quorvel", 100, 110, white));
    EXPECT_TRUE(text_drawn(swap_screen, "9", 370, 110, white));
    EXPECT_TRUE(text_drawn(swap_screen, "700", 470, 110, white));
    EXPECT_TRUE(text_drawn(swap_screen, "1", 370, 320, white));
    EXPECT_TRUE(text_drawn(swap_screen, "100", 470, 320, white));
}

namespace {
std::vector<unsigned char> raw(const char* path) {
    std::vector<unsigned char> out;
    if (FILE* f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return out;
}
void put_raw(const char* path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
}  // namespace

TEST_F(hiscore_test, a_damaged_file_is_reported_once_moved_aside_and_the_first_run_table_used) {
    const std::vector<unsigned char> damaged = {'n', 'o', 't', ' ', 'p', 'a', 'c', 'k', 'e', 'd'};
    const std::vector<unsigned char> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    put_raw("hisc.dat.bad", earlier);  // moved aside by an earlier start: never overwritten
    for (const char* expected : {"hisc.dat.bad.1", "hisc.dat.bad.2"}) {
        SCOPED_TRACE(expected);
        put_raw("hisc.dat", damaged);
        insert_highscore(0, "Stale", 9999, 11);
        sys_last_message[0] = 0;
        EXPECT_EQ(load_highscore(), 0);
        EXPECT_STREQ(sys_last_message, "Could not load highscore file");
        EXPECT_STREQ(highscore[0].name, "Quorvel");
        EXPECT_EQ(highscore[0].points, 700);
        EXPECT_EQ(access("hisc.dat", F_OK), -1);
        EXPECT_EQ(raw(expected), damaged) << "the damaged bytes are kept";
        // The next start finds no file: no message again.
        sys_last_message[0] = 0;
        EXPECT_EQ(load_highscore(), 0);
        EXPECT_STREQ(sys_last_message, "");
    }
    EXPECT_EQ(raw("hisc.dat.bad"), earlier);
}

TEST_F(hiscore_test, a_fifo_or_a_folder_counts_as_no_file) {
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind ? "folder" : "fifo");
        ASSERT_EQ(kind ? mkdir("hisc.dat", 0755) : mkfifo("hisc.dat", 0644), 0);
        insert_highscore(0, "Kept", 9999, 11);
        sys_last_message[0] = 0;
        EXPECT_EQ(load_highscore(), 0);  // returns at once: a FIFO is never opened
        EXPECT_STREQ(sys_last_message, "");
        EXPECT_STREQ(highscore[0].name, "Kept");
        std::error_code ec;
        std::filesystem::remove_all("hisc.dat", ec);
    }
}
