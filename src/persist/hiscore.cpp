// The seven best scores: the table, its file, the name entry and the table screen.
#include "persist/hiscore.h"

#include <cstring>

#include "core/startup.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/atomic_file.h"
#include "render/scene.h"

namespace {

constexpr HIGHSCORE_ENTRY default_rows[highscore_rows] = {
    {"Quorvel", 100, 110, 700, 9}, {"Quorvel", 100, 145, 600, 7}, {"Quorvel", 100, 180, 500, 5},
    {"Quorvel", 100, 215, 400, 4}, {"Quorvel", 100, 250, 300, 3}, {"Quorvel", 100, 285, 200, 2},
    {"Quorvel", 100, 320, 100, 1},
};

void copy_name(char (&dst)[80], const char* src) {
    std::strncpy(dst, src, sizeof dst - 1);
    dst[sizeof dst - 1] = 0;
}

void draw_name_entry(BITMAP* bmp, FONT* f, const char* name) {
    // The game has one screen mode; SCREEN_W is 0 while no graphics driver runs (headless).
    const int cx = screen_w / 2, cy = screen_h / 2;
    const int white = makecol(255, 255, 255);
    clear(bmp);
    textout_ex(bmp, f, "Congratulations", cx - 100, cy - 120, white, -1);
    textout_ex(bmp, f, "You achieved a highscore", cx - 160, cy - 60, white, -1);
    textout_ex(bmp, f, "Write your name", cx - 100, cy, white, -1);
    textprintf_ex(bmp, f, cx - 100, cy + 50, white, -1, "%s", name);
}

// A damaged file can hold any row position; keep the sums of the table screen in range.
int screen_pos(int64_t v) {
    return static_cast<int>(v < -4096 ? -4096 : v > 4096 ? 4096 : v);
}

}  // namespace

HIGHSCORE_ENTRY highscore[highscore_rows] = {
    default_rows[0], default_rows[1], default_rows[2], default_rows[3],
    default_rows[4], default_rows[5], default_rows[6],
};

void set_default_highscore() {
    for (int i = 0; i < highscore_rows; ++i) highscore[i] = default_rows[i];
}

void highscore_to_bytes(unsigned char (&out)[highscore_bytes]) {
    for (int i = 0; i < highscore_rows; ++i) {
        unsigned char* row = out + i * highscore_row_bytes;
        std::memcpy(row, highscore[i].name, 80);
        put_le32(row + 80, highscore[i].x);
        put_le32(row + 84, highscore[i].y);
        put_le32(row + 88, highscore[i].points);
        put_le32(row + 92, highscore[i].level);
    }
}

void highscore_from_bytes(const unsigned char (&in)[highscore_bytes]) {
    for (int i = 0; i < highscore_rows; ++i) {
        const unsigned char* row = in + i * highscore_row_bytes;
        std::memcpy(highscore[i].name, row, 80);
        // A damaged file may hold a name without its terminator; never let it run on.
        highscore[i].name[79] = 0;
        highscore[i].x = get_le32(row + 80);
        highscore[i].y = get_le32(row + 84);
        highscore[i].points = get_le32(row + 88);
        highscore[i].level = get_le32(row + 92);
    }
}

int load_highscore() {
    // A short file replaces only what it holds: start from the table as it is.
    unsigned char bytes[highscore_bytes];
    highscore_to_bytes(bytes);
    if (read_packed(highscore_file, bytes, sizeof bytes) < 0) {
        sys_message("Could not load highscore file");
        return -1;
    }
    highscore_from_bytes(bytes);
    return 0;
}

int write_highscore() {
    unsigned char bytes[highscore_bytes];
    highscore_to_bytes(bytes);
    if (!write_packed_atomic(highscore_file, bytes, sizeof bytes)) {
        sys_message("Could not save highscore file");
        return -1;
    }
    return 0;
}

int highscore_place(int32_t score) {
    for (int i = 0; i < highscore_rows; ++i)
        if (highscore[i].points < score) return i;
    return -1;
}

void check_highscore(int& level, BITMAP* bmp, DATAFILE* dat) {
    const int place = highscore_place(player1.score);
    if (place >= 0) new_highscore(static_cast<int16_t>(place), level, bmp, dat);
}

bool name_entry_key(NAME_ENTRY& entry, int k) {
    const int scancode = (k >> 8) & 0xff;
    const int ch = k & 0xff;
    if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) return true;
    if (scancode == KEY_BACKSPACE) {
        if (entry.count > 0) entry.text[--entry.count] = 0;
        return false;
    }
    // Cursor and function keys carry no character and Escape carries 27; storing those
    // would cut the visible name short, so only printable characters are taken.
    if (ch < 32 || ch > 126) return false;
    if (entry.count < highscore_name_max) {
        entry.text[entry.count++] = static_cast<char>(ch);
        entry.text[entry.count] = 0;
    }
    return false;
}

void insert_highscore(int place, const char* name, int32_t points, int32_t level) {
    if (place < 0 || place >= highscore_rows) return;
    for (int i = highscore_rows - 1; i > place; --i) {
        std::memcpy(highscore[i].name, highscore[i - 1].name, sizeof highscore[i].name);
        highscore[i].points = highscore[i - 1].points;
        highscore[i].level = highscore[i - 1].level;
    }
    copy_name(highscore[place].name, name);
    highscore[place].points = points;
    highscore[place].level = level;
}

void new_highscore(int16_t place, int& level, BITMAP* bmp, DATAFILE* dat) {
    if (place < 0 || place >= highscore_rows || !bmp) return;
    NAME_ENTRY entry{};
    FONT* f = game_font(dat);
    sys_clear_keybuf();
    for (;;) {
        // The picture changes only with a key: composed once per key, then the wait.
        draw_name_entry(bmp, f, entry.text);
        blit_to_screen();
        while (!sys_keypressed()) sys_idle();
        if (name_entry_key(entry, sys_readkey())) break;
    }
    insert_highscore(place, entry.text, player1.score, level);
    write_highscore();  // a failure has been shown; the entry stays in memory
}

void display_highscore(BITMAP* bmp, DATAFILE* dat) {
    if (!bmp) return;
    FONT* f = game_font(dat);
    sys_clear_keybuf();
    draw_screen();
    const int magenta = makecol(255, 0, 255), white = makecol(255, 255, 255);
    textout_ex(bmp, f, "Name", 100, 80, magenta, -1);
    textout_ex(bmp, f, "Level", 350, 80, magenta, -1);
    textout_ex(bmp, f, "Points", 460, 80, magenta, -1);
    for (const auto& row : highscore) {
        const int x = screen_pos(row.x), y = screen_pos(row.y);
        textout_ex(bmp, f, row.name, x, y, white, -1);
        textprintf_ex(bmp, f, screen_pos(int64_t(row.x) + 270), y, white, -1, "%d", row.level);
        textprintf_ex(bmp, f, screen_pos(int64_t(row.x) + 370), y, white, -1, "%d", row.points);
    }
    blit_to_screen();
    while (!sys_keypressed()) sys_idle();
    sys_readkey();
    key[KEY_ESC] = 0;  // the Escape that left the table must not reach the menu
}
