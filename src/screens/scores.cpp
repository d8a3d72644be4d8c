// The high-score screens: the name entry after a game that placed, and the table.
#include "screens/scores.h"

#include "core/keytable.h"
#include "core/pad.h"
#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/hiscore.h"
#include "render/scene.h"

namespace {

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

void new_highscore(int16_t place, int& level, BITMAP* bmp, DATAFILE* dat) {
    if (place < 0 || place >= highscore_rows || !bmp) return;
    NAME_ENTRY entry{};
    FONT* f = game_font(dat);
    sys_clear_keybuf();
    for (;;) {
        // The picture changes only with a key: composed once per key, then the wait.
        draw_name_entry(bmp, f, entry.text);
        blit_to_screen();
        while (!sys_keypressed()) {
            pad_tick(pad_use::menu);  // button 0 is Enter: the name as it stands
            if (!sys_keypressed()) sys_idle();
        }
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
    while (!sys_keypressed()) {
        pad_tick(pad_use::menu);
        if (!sys_keypressed()) sys_idle();
    }
    sys_readkey();
    key_release(KEY_ESC);  // the Escape that left the table must not reach the menu
}
