// Preview scenes for looking at the art as the game shows it: tiles joined into terrain over
// each backdrop, with the hero and the enemies. Written by `mkart <folder> --preview`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

// 20 x 15 cells; 0 empty. Each scene shows every ground set as a shape, not as a grid.
const int hills_map[15][20] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 163, 164, 165, 0, 0, 0},
    {205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 113, 0},
    {0, 0, 0, 187, 188, 188, 189, 0, 0, 193, 194, 195, 0, 0, 0, 0, 0, 110, 111, 112},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 108, 0},
    {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 222, 223, 0, 0, 108, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 97, 98, 99, 0, 0, 1, 2, 2, 2, 3, 109, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 184, 185, 186, 0, 0, 7, 8, 8, 8, 9, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 101, 103, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 105, 106},
    {0, 1, 2, 2, 2, 3, 12, 0, 0, 199, 200, 200, 201, 0, 0, 1, 2, 2, 2, 2},
    {0, 5, 5, 5, 5, 5, 12, 204, 204, 204, 204, 204, 204, 204, 4, 5, 5, 5, 5, 5},
    {0, 5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2, 2, 5, 5, 5, 5, 5, 5},
    {0, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
};

// Each row is 32 pixels high, so the floor on row 12 has its top edge at y = 12 * 32 = 384, the
// ground height the scene 1 entries of the place table use. Columns 7 to 10 of that row form a
// pit, x 224 to 351, so actors placed there would not stand on the floor.
const int cave_map[15][20] = {
    {69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69},
    {20, 20, 20, 20, 21, 203, 203, 203, 19, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
    {151, 151, 136, 0, 0, 0, 0, 0, 0, 0, 0, 0, 136, 0, 135, 0, 0, 0, 0, 0},
    {151, 151, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 183, 0, 0},
    {152, 152, 0, 0, 133, 0, 0, 0, 0, 0, 133, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 190, 191, 191, 192, 0, 0, 0, 0, 25, 26, 26, 27, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 29, 29, 30, 0},
    {0, 0, 13, 14, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31, 32, 32, 33, 0},
    {0, 0, 16, 17, 17, 18, 0, 0, 0, 0, 0, 0, 196, 197, 198, 0, 0, 0, 0, 0},
    {0, 0, 19, 20, 20, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {132, 137, 0, 131, 0, 0, 0, 0, 22, 0, 0, 0, 130, 0, 0, 0, 0, 0, 137, 132},
    {70, 70, 70, 70, 70, 70, 70, 0, 23, 0, 0, 70, 70, 70, 70, 70, 70, 70, 70, 70},
    {69, 69, 69, 69, 69, 69, 69, 161, 24, 161, 161, 69, 69, 69, 69, 69, 69, 69, 69, 69},
    {69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69, 69},
};

// The long ground starts on row 12 here too, y = 384, and is broken only by the one-cell gap in
// column 11, x 352 to 383. Moving the ground to another row means changing the scene 2 heights in
// write_previews as well.
const int night_map[15][20] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 166, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 73, 73, 73, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 49, 50, 50, 51, 0},
    {0, 0, 74, 75, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 55, 56, 56, 57, 0},
    {0, 0, 74, 74, 74, 0, 0, 0, 37, 38, 38, 39, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 145, 145, 145, 0, 0, 0, 40, 41, 41, 42, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 144, 141, 144, 0, 0, 0, 43, 44, 44, 45, 0, 0, 0, 0, 58, 0, 0, 0},
    {0, 0, 144, 143, 144, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 144, 144, 146, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 61, 62, 63, 0, 0, 0, 0},
    {34, 0, 127, 125, 125, 126, 0, 138, 0, 139, 0, 0, 0, 26, 26, 26, 0, 0, 0, 170},
    {26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 27, 0, 25, 29, 29, 29, 50, 50, 50, 50},
    {29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 30, 161, 28, 29, 29, 29, 53, 53, 53, 53},
    {29, 29, 29, 29, 29, 29, 29, 29, 29, 29, 30, 161, 28, 29, 29, 29, 53, 53, 53, 53},
};

// The further worlds, drawn as text: one character per cell, looked up in the scene's legend.
struct text_scene {
    // The character comes first and its number follows without a space, so "-191" is the key '-'
    // with tile 191, not a negative number. A character with no entry maps to 0 and leaves the
    // cell empty, which is why '.' needs none.
    const char* legend;  // pairs of a character and a tile id, "=50 %53 ..."
    // compose_text reads all 15 entries, so each must be a real string, since one left out would
    // be a null pointer. A row shorter than 20 characters is fine and leaves the remaining cells
    // showing the backdrop.
    const char* rows[15];
};

// A platform is a row of ( = ) for its left end, middle and right end, with rows of [ % ] below as
// its body. Keep the two rows the same width, or the side edges no longer line up.
const text_scene snow_scene = {
    "(49 =50 )51 %53 [52 ]54 *58 ^155 F156 p170 i171 G217 E222 c61 s120 <190 -191 >192 $212 J207",
    {"....................",
     "....................",
     "....................",
     "..........G.........",
     ".........<->.....^..",
     "..^..............F..",
     "..F..i.i.......(===)",
     "(===)..........[%%%]",
     "[%%%]......$.$.[%%%]",
     "[%%%]..........[%%%]",
     "[%%%]..*.......[%%%]",
     "[%%%]...........p.E.",
     "[%%%]==)..^..(======",
     "[%%%%%%]..F..[%%%%%%",
     "[%%%%%%]=====[%%%%%%"}};

// A tree crown takes two rows: ^ must stand directly above the A of <A>, because these four tiles
// are cut from one picture and only join in that arrangement. The ground on row 11 gives the 352
// in the worlds table.
const text_scene autumn_scene = {
    "(79 =68 )80 %67 ^140 <153 A157 >167 T108 B109 l172 m116 f107 L85 g86 r175 o174 G217 E222 $218 x187 y188 z189 !210",
    {"....................",
     "....................",
     "...........l........",
     "....................",
     "..^..............l..",
     ".<A>....xyyyz..^....",
     "..T...........<A>...",
     "..T......G.....T....",
     "..T....Lgg.....T....",
     "..B............B....",
     "....$.m.f....!..m.E.",
     "(=======)..(========",
     "%%%%%%%%%..%%%%%%%%%",
     "%rr%%%%%%..%%o%%%%%%",
     "%%%%%%%%%..%%%%%%%%%"}};

const text_scene desert_scene = {
    "=71 %72 S87 s88 C117 K130 b131 P159 p158 q179 Q178 r120 R121 G217 E222 $220 [199 -200 ]201 ^204",
    {"....................",
     "....................",
     "....................",
     "....................",
     "..........G.........",
     "....P.....ss........",
     "....p.....SS.....P..",
     "....p.....SS.....p..",
     "...qqq....SS.....p..",
     "...QQQ...[--]....p..",
     ".C...b.........C...E",
     "=====.^^^^.=========",
     "%%%%%=====.%%%%%%%%%",
     "%%%%%%%%%%=%%%%%%%%%",
     "%%%%%%%%%%%%%%%%%%%%"}};

// The k cells sit on row 2, right below the two D rows, because tile 136 grows down from the top
// edge of its cell. With an empty row between them it would hang from nothing.
const text_scene lava_scene = {
    "=94 %93 d92 D91 L169 l182 c132 t133 k136 K137 G217 E222 ^203 <190 -191 >192 !210 $219",
    {"DDDDDDDDDDDDDDDDDDDD",
     "DDDDDDDDDDDDDDDDDDDD",
     "k...k.^^^^....k..k..",
     "....................",
     "....t.......t.......",
     "...........G........",
     "........<-->........",
     "(.............$.....",
     "....................",
     "==.........=====....",
     "%%c.....c..%%%%%..E.",
     "%%===....===%%%%====",
     "%%%%%LLLL%%%%%%%%%%%",
     "%%%%%llll%%%%%%%%%%%",
     "%%%%%llll%%%%%%%%%%%"}};

// Here the ground is unbroken across all 20 columns of row 11, so an actor may be moved to another
// x without falling into a gap, as long as its ground stays at 352.
const text_scene stars_scene = {
    "=73 %74 w75 *166 S139 l127 f125 F126 <190 -191 >192 o223 s209",
    {"....................",
     "....................",
     "........*...........",
     "..*.............*...",
     "....................",
     ".............*......",
     "....................",
     "....................",
     ".......<---->.......",
     "....................",
     "..l..S........S..l..",
     "====================",
     "%%%w%%%%%w%%%%%w%%%%",
     "%%%%%%%%%%%%%%%%%%%%",
     "%%%%%%%%%%%%%%%%%%%%"}};

// The cells { C } are three parts of one shape and only read as such side by side, in that order.
// The ground on row 11 has a gap in columns 4 to 9, x 128 to 319.
const text_scene clouds_scene = {
    "=96 %95 <193 -194 >195 {163 C164 }165 a208 b215 c214 d218 e220 o223",
    {"....................",
     "....................",
     "....................",
     "..............{C}...",
     "....................",
     "......abcd..........",
     ".....<---->.........",
     "...........e.e......",
     "..........<-->......",
     "...{C}..............",
     "................o...",
     "====......==========",
     "%%%%......%%%%%%%%%%",
     "%%%%......%%%%%%%%%%",
     "%%%%......%%%%%%%%%%"}};

// Draws one tile at a cell position, so column 14, row 2 lands at pixel 448, 64. The tile is
// painted afresh for every cell and freed here, so the caller keeps nothing.
void draw_cell(BITMAP* out, int id, int col, int row) {
    BITMAP* t = draw_tile(id);
    // draw_sprite skips pixels of colour 0, so the backdrop shows around the tile. A plain blit
    // would stamp a 32 x 32 block with its empty pixels over the scene.
    draw_sprite(out, t, col * 32, row * 32);
    destroy_bitmap(t);
}

// Does for a text scene what compose does for a number map: first the backdrop, then the cells on
// top. The legend is turned into a table indexed by character, so each cell costs a single lookup.
void compose_text(BITMAP* out, const text_scene& sc, int backdrop) {
    BITMAP* bg = draw_backdrop(backdrop);
    blit(bg, out, 0, 0, 0, 0, 640, 480);
    destroy_bitmap(bg);
    // The zero fill matters, since any character the legend does not mention must come out as tile
    // 0, meaning no tile.
    int ids[128] = {};
    for (const char* p = sc.legend; *p;) {
        // Going through unsigned char and masking with 127 keeps the index within the 128 entries,
        // even where plain char is signed. It also means that keys have to be ASCII, as two
        // characters 128 apart would share an entry.
        const unsigned char ch = static_cast<unsigned char>(*p++);
        // atoi stops at the first non-digit, so it needs no end marker. For "=50 %53" it stores 50
        // under '=', then the two loops step over the digits and the space, leaving p on '%'. If a
        // key is repeated, the last number wins.
        ids[ch & 127] = std::atoi(p);
        while (*p && *p != ' ') p++;
        while (*p == ' ') p++;
    }
    // The test on the character itself ends a short row at its terminator, so nothing is read past
    // the string.
    for (int r = 0; r < 15; r++)
        for (int col = 0; col < 20 && sc.rows[r][col]; col++)
            if (int id = ids[static_cast<unsigned char>(sc.rows[r][col]) & 127]) draw_cell(out, id, col, r);
}

// The parameter is a pointer to rows of 20, so the compiler checks the width but not the height. A
// map passed here must have at least 15 rows.
void compose(BITMAP* out, const int (*m)[20], int backdrop) {
    BITMAP* bg = draw_backdrop(backdrop);
    // The backdrop covers the whole 640 x 480 canvas, which also wipes the previous scene, because
    // write_previews reuses one bitmap for all of them.
    blit(bg, out, 0, 0, 0, 0, 640, 480);
    destroy_bitmap(bg);
    for (int r = 0; r < 15; r++)
        for (int col = 0; col < 20; col++)
            if (m[r][col]) draw_cell(out, m[r][col], col, r);
}

}  // namespace

// The status bar as the game lays it out, and a level title, to judge the font over the scene.
void overlay(BITMAP* out, FONT* f, const char* title_text, bool signs) {
    // Takes pixel positions rather than cells, since the bar does not follow the 32-pixel grid.
    auto icon = [&](int id, int x, int y) {
        BITMAP* t = draw_tile(id);
        draw_sprite(out, t, x, y);
        destroy_bitmap(t);
    };
    icon(205, 10, 5);
    // The last argument, -1, asks Allegro for text without a background box, so the scene stays
    // visible between the letters.
    textout_ex(out, f, "3", 42, 5, white, -1);
    // Gives x = 92, 124 and 156, three icons edge to edge that end at 188, before the next one at
    // 200.
    for (int i = 1; i <= 3; i++) icon(210, 60 + 32 * i, 5);
    icon(207, 200, 5);
    textout_ex(out, f, "12850", 310, 5, white, -1);
    BITMAP* st = draw_def(3);
    draw_sprite(out, st, 420, 5);
    destroy_bitmap(st);
    textout_ex(out, f, "4/10", 460, 5, white, -1);
    textout_ex(out, f, "187", 590, 5, white, -1);
    icon(209, 10, 40);
    textout_ex(out, f, "2", 46, 40, white, -1);
    icon(216, 70, 40);
    icon(211, 90, 40);
    icon(206, 110, 40);
    textout_centre_ex(out, f, title_text, 320, 140, title, -1);
    // three save-point signs with their numbers, as the save room prints them
    for (int k = 0; k < 3 && signs; k++) {
        BITMAP* sg = draw_def(7);
        int x = 250 + k * 60, y = 384 - 46;
        draw_sprite(out, sg, x, y);
        destroy_bitmap(sg);
        char num[8];
        // The precision pads to two digits, so k = 0, 1, 2 prints 00, 04 and 08, which fits the
        // 8-byte buffer easily.
        std::snprintf(num, sizeof num, "%.2d", k * 4);
        // This uses Allegro's global font, not the f passed in, so these numbers do not show the
        // art font.
        textout_ex(out, font, num, x + 18, y + 12, white, -1);
    }
    // The flag covers more than the signs: it also decides whether the two font sample lines below
    // are printed.
    if (!signs) return;
    textout_centre_ex(out, f, "The quick brown fox jumps over 13 lazy dogs!", 320, 200, story, -1);
    textout_centre_ex(out, f, "abcdefghijklmnopqrstuvwxyz 0123456789 ?()[]{}<>", 320, 222, white, -1);
}

// Saves nine pictures into the folder, scene0.bmp to scene8.bmp, three from the number maps and
// six from the text scenes. The same order holds for each: backdrop and tiles, then actors, then
// overlay, so that the text ends up in front.
void write_previews(const std::string& folder, const RGB* pal) {
    // The depth is given explicitly so that pixels are palette indices whatever the current colour
    // depth is. They only get their colours from pal when the file is saved.
    BITMAP* out = create_bitmap_ex(8, 640, 480);
    BITMAP* sheet = draw_font_sheet();
    // This gives null if no font can be read from the sheet, hence the checks on f below: the
    // scenes are then still written, only without the overlay.
    FONT* f = grab_font_from_bitmap(sheet);
    const int (*scenes[3])[20] = {hills_map, cave_map, night_map};
    const char* names[3] = {"*!* Green Hills *!*", "*!* Deep Caves *!*", "*!* Castle Night *!*"};
    for (int s = 0; s < 3; s++) {
        // Relies on the backdrops for hills, caves and night having consecutive values in the same
        // order as the scenes array.
        compose(out, scenes[s], bd_hills + s);
        // actors standing on the ground of each scene: {scene, actor, x, ground y}
        static const int place[][4] = {
            {0, 0, 48, 352}, {0, 1, 100, 352}, {0, 2, 500, 352}, {0, 3, 560, 352},
            {1, 4, 20, 384}, {1, 5, 80, 384}, {1, 6, 380, 384}, {1, 7, 440, 384}, {1, 0, 500, 384},
            {2, 8, 40, 384}, {2, 9, 100, 384}, {2, 1, 200, 384}, {2, 6, 420, 384}, {2, 2, 530, 384}};
        for (auto& p : place) {
            if (p[0] != s) continue;
            BITMAP* a = draw_actor(p[1]);
            // The table gives the ground line and not the top of the picture, so subtracting the
            // height puts the feet on it. An actor 40 pixels high on ground 352 would be drawn
            // from y = 312.
            draw_sprite(out, a, p[2], p[3] - a->h);
            destroy_bitmap(a);
        }
        if (f) overlay(out, f, names[s], true);
        save_bitmap((folder + "/scene" + std::to_string(s) + ".bmp").c_str(), out, pal);
    }
    // the further worlds, each with the hero and one enemy on its ground
    const struct {
        const text_scene* scene;
        int backdrop;
        const char* name;
        // Both enemy_x and ground are in pixels, and ground serves the hero as well as the enemy.
        // If a scene's floor moves by a row, this value has to change by 32.
        int enemy, enemy_x, ground;
    } worlds[] = {{&snow_scene, bd_snow, "*!* Snowy Peaks *!*", 6, 440, 384},
                  {&autumn_scene, bd_autumn, "*!* Autumn Forest *!*", 4, 420, 352},
                  {&desert_scene, bd_desert, "*!* Sunset Desert *!*", 2, 420, 352},
                  {&lava_scene, bd_lava, "*!* Lava Cave *!*", 8, 380, 320},
                  {&stars_scene, bd_stars, "*!* Save Room *!*", 2, 520, 352},
                  {&clouds_scene, bd_clouds, "*!* Bonus *!*", 4, 420, 352}};
    // Numbers 0 to 2 are taken by the scenes above, so the further worlds carry on as scene3 to
    // scene8.
    int n = 3;
    for (const auto& w : worlds) {
        compose_text(out, *w.scene, w.backdrop);
        BITMAP* hero = draw_actor(0);
        draw_sprite(out, hero, 40, w.ground - hero->h);
        destroy_bitmap(hero);
        BITMAP* foe = draw_actor(w.enemy);
        draw_sprite(out, foe, w.enemy_x, w.ground - foe->h);
        destroy_bitmap(foe);
        if (f) overlay(out, f, w.name, false);
        save_bitmap((folder + "/scene" + std::to_string(n++) + ".bmp").c_str(), out, pal);
    }
    if (f) destroy_font(f);
    destroy_bitmap(sheet);
    destroy_bitmap(out);
}

}  // namespace art
