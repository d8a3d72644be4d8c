// The pictures the art tool makes, one function per datafile family.
#pragma once
#include <allegro.h>

#include <string>

namespace art {

// Tile id 0..223, 32 x 32 (id 0 is empty). Colour 0 is transparent.
BITMAP* draw_tile(int id);
BITMAP* draw_solid(int id);     // 1..99
BITMAP* draw_scenery(int id);   // 100..186
BITMAP* draw_scenery_back(int id);  // the back walls, water, sky and open blocks among them, else null
BITMAP* draw_world_scenery(int id);  // the firs and the lava among them, else null
BITMAP* draw_platform(int id);  // 187..204 (ledges and hazards)
BITMAP* draw_item(int id);      // 205..223 (items and the exit)

// player.dat object 0..9: the hero's two poses, then two frames of each enemy kind.
BITMAP* draw_actor(int n);

// def.dat pictures: 0 logo, 1 and 2 small emblems, 3 gem counter, 5 pointer, 7 save sign,
// 8 spark, 9 and on the backdrops.
BITMAP* draw_def(int n);

// The backdrops in def.dat order. The first three are the game's own; the others follow them,
// so a level naming a backdrop by number keeps its picture.
enum backdrop : int {
    bd_hills = 9, bd_cave, bd_night, bd_snow, bd_autumn, bd_desert, bd_lava, bd_stars, bd_clouds,
    bd_last = bd_clouds
};
constexpr int def_objects = bd_last + 1;
BITMAP* draw_backdrop(int n);
BITMAP* draw_world_backdrop(int n);  // bd_snow and on

// The font in Allegro's bitmap-font grab layout: glyphs 32..126 on a border of colour 255.
BITMAP* draw_font_sheet();

// Preview scenes (tiles joined over each backdrop, with the actors) for looking at the art.
void write_previews(const std::string& folder, const RGB* pal);

}  // namespace art
