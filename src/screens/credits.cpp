/*
 * Rolls the credit rows upward over a still picture of the scene until the last row is near the
 * top or Escape is down. Each frame is rebuilt from one saved copy of that scene. The rows move
 * inside the global table itself, so it is reset before returning and the next roll starts from
 * the bottom again.
 */
#include "screens/credits.h"

#include "core/keytable.h"
#include "core/pad.h"
#include "core/data.h"
#include "core/state.h"
#include "core/sys.h"
#include "render/scene.h"

namespace {

const char* const team = "The Kipo team";
const char* const friends = "and friends";
const char* const public_domain = "Public Domain";

// Text is visible only in the window of rows 160 to 359.
constexpr int window_top = 160, window_bottom = 360;

}  // namespace

// The two last numbers of a row must be equal here. The final entry decides when the roll ends, so
// it needs the largest start.
CREDIT_LINE credits[21] = {
    {"Quorvel", 220, 370, 370},
    {"Proudly Presents", 218, 410, 410},
    {"*!* Kipo *!*", 230, 470, 470},
    {"Game Design:", 220, 540, 540},
    {team, 218, 590, 590},
    {friends, 218, 620, 620},
    {"Coding:", 220, 680, 680},
    {team, 218, 730, 730},
    {friends, 218, 760, 760},
    {"Level Creation:", 220, 820, 820},
    {team, 218, 870, 870},
    {friends, 218, 900, 900},
    {"Graphics and artwork", 218, 960, 960},
    {"The Kipo team ", 218, 1010, 1010},
    {"Sound:", 218, 1060, 1060},
    {public_domain, 218, 1110, 1110},
    {"Music:", 218, 1170, 1170},
    {public_domain, 218, 1220, 1220},
    {"Special Thanks:", 218, 1280, 1280},
    // the two longest rows, short enough to end inside the screen in the game's font
    {"Its developers for Allegro", 218, 1330, 1330},
    {"The Kipo team for Kipo Sprites", 218, 1360, 1360},
};

// draw_screen and blit_to_screen work on swap_screen, so bmp has to be that bitmap for the rows to
// be seen.
void show_credits(BITMAP* bmp, DATAFILE* dat) {
    constexpr int rows = sizeof credits / sizeof credits[0];
    FONT* f = game_font(dat);
    const int white = makecol(255, 255, 255);

    BITMAP* back = create_bitmap(screen_w, screen_h);
    if (back) {
        draw_screen();
        blit(bmp, back, 0, 0, 0, 0, screen_w, screen_h);
        do {
            clear(bmp);
            blit(back, bmp, 0, 0, 0, 0, screen_w, screen_h);
            for (CREDIT_LINE& row : credits) {
                if (row.y <= 0) continue;
                textprintf_ex(bmp, f, row.x, row.y, white, -1, "%s", row.text);
                --row.y;
            }
            // Pasting the scene back above and below the window covers the text there, so rows
            // seem to slide out from behind the picture.
            blit(back, bmp, 0, 0, 0, 0, screen_w, window_top);
            blit(back, bmp, 0, window_bottom, 0, window_bottom, screen_w, screen_h - window_bottom);
            blit_to_screen();
            pad_tick(pad_use::menu);  // button 1 is Escape
            sys_rest(20);
        } while (!key[KEY_ESC] && credits[rows - 1].y > 99);
        destroy_bitmap(back);
    }
    // Otherwise the menu would read the same Escape and jump to its last item.
    key_release(KEY_ESC);
    for (CREDIT_LINE& row : credits) row.y = row.start_y;
}
