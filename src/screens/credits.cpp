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

void show_credits(BITMAP* bmp, DATAFILE* dat) {
    constexpr int rows = sizeof credits / sizeof credits[0];
    FONT* f = game_font(dat);
    const int white = makecol(255, 255, 255);

    BITMAP* back = create_bitmap(screen_w, screen_h);
    if (back) {
        draw_screen();
        blit(bmp, back, 0, 0, 0, 0, screen_w, screen_h);
        const int rise = text_height(f);
        int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        get_clip_rect(bmp, &cx1, &cy1, &cx2, &cy2);
        do {
            // Outside the window the picture stays the scene; inside, the rows move on.
            blit(back, bmp, 0, window_top, 0, window_top, screen_w, window_bottom - window_top);
            // The rows show only through the window: drawn clipped to it, and only those that
            // reach into it.
            set_clip_rect(bmp, 0, window_top, screen_w - 1, window_bottom - 1);
            for (CREDIT_LINE& row : credits) {
                if (row.y <= 0) continue;
                if (row.y + rise > window_top && row.y < window_bottom)
                    textout_ex(bmp, f, row.text, row.x, row.y, white, -1);
                --row.y;
            }
            set_clip_rect(bmp, cx1, cy1, cx2, cy2);
            blit_to_screen();
            pad_tick(pad_use::menu);  // button 1 is Escape
            sys_rest(20);
        } while (!key[KEY_ESC] && credits[rows - 1].y > 99);
        destroy_bitmap(back);
    }
    key_release(KEY_ESC);
    for (CREDIT_LINE& row : credits) row.y = row.start_y;
}
