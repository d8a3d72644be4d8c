// The art tool's brush box: one fixed 256-colour palette made of 16-step ramps, and the
// few pixel-art helpers (noise, ordered dither, bevels, outlines, lit spheres) that every
// picture is drawn with, so that tiles, actors and backdrops share one look.
#pragma once
#include <allegro.h>
#include <cstdint>
#include <functional>

namespace art {

// Ramp bases: index base + level, level 0 (darkest) to 15 (lightest).
enum ramp : int {
    grey = 0, green = 16, brown = 32, red = 48, blue = 64, skin = 80, gold = 96, purple = 112,
    sky = 128, stone = 144, orange = 160, ice = 176, sand = 192, night = 208, cave = 224, haze = 240
};
constexpr int black = 0;       // also the transparent colour of every sprite
constexpr int ink = 1;         // near-black outline colour (opaque)
constexpr int white = 15;      // (255, 255, 255): what makecol(255, 255, 255) finds
constexpr int magenta = 255;   // (255, 0, 255): what makecol(255, 0, 255) finds
constexpr int title = 170;     // the level title colour (bright gold-orange)
constexpr int story = 200;     // the intro text colour (light cream)

void make_palette(PALETTE pal);

// Palette index of a ramp level; the level is clamped so a colour is never 0 (transparent)
// and never the magenta slot.
int c(int ramp, int level);
int ramp_of(int index);
int level_of(int index);

// Deterministic hashing and smooth value noise. Periodic noise repeats every `period` cells
// of size `cell`, so textures tile (32 for tiles, 640 for backdrops).
float hash(int x, int y, int seed);
float pnoise(float x, float y, int cell, int period_cells, int seed);
// Fractal sum of pnoise, 0..1.
float fbm(float x, float y, int cell, int period_cells, int octaves, int seed);
// 4x4 ordered dither threshold in 0..1.
float bayer(int x, int y);
// Palette index of a fractional ramp level, ordered-dithered at (x, y).
int dith(int ramp, float level, int x, int y);
// Crisp mode rounds instead of dithering (clean shading for small characters).
void set_crisp(bool on);

// Pixel helpers that ignore coordinates outside the bitmap.
inline int get(BITMAP* b, int x, int y) {
    return (x < 0 || y < 0 || x >= b->w || y >= b->h) ? 0 : b->line[y][x];
}
inline void put(BITMAP* b, int x, int y, int col) {
    if (x >= 0 && y >= 0 && x < b->w && y < b->h) b->line[y][x] = static_cast<uint8_t>(col);
}

// A glint: pixel (x, y) in `centre` with its four neighbours in `around`.
inline void glint(BITMAP* b, int x, int y, int centre, int around) {
    put(b, x, y, centre);
    put(b, x - 1, y, around);
    put(b, x + 1, y, around);
    put(b, x, y - 1, around);
    put(b, x, y + 1, around);
}

// Outline every transparent pixel that touches an opaque one (4-neighbours) with the darkest
// shade of the neighbour's ramp ("selective outline"), or with `fixed` when it is >= 0.
void outline(BITMAP* b, int fixed = -1);

// Soft outline for scenery: like outline(), but a dark (not black) shade of the ramp.
void soft_outline(BITMAP* b, int level = 2);

// Shade the region of `m` where m == val into `dst`: flat at `base`, lit toward the top-left
// within `width` pixels of the region's border (up to +relief), darkened toward the bottom-right.
void bevel(BITMAP* dst, BITMAP* m, int val, int ramp, float base, float relief, int width,
           bool dither = true);

// Shade every pixel of mask `m` (non-zero) in `ramp`: level `top_left` where its left or upper
// neighbour lies outside the mask, else `bottom_right` where its right or lower one does, else
// `inside`. A light top-left edge raises the shape, a dark one engraves it.
void edge_shade(BITMAP* dst, BITMAP* m, int ramp, int top_left, int bottom_right, int inside);

// A lit sphere (or ellipse) with a specular spot, light from the top-left.
void sphere(BITMAP* dst, float cx, float cy, float rx, float ry, int ramp, float base, float relief,
            bool shine = true);

// Set to `val` every pixel whose centre (x + 0.5, y + 0.5) lies inside the shape `f`.
void shape(BITMAP* m, int val, const std::function<bool(float, float)>& f);

// Convex or concave polygon fill via Allegro (points as x0, y0, x1, y1, ...).
void poly(BITMAP* b, std::initializer_list<int> pts, int col);

// Soften a scenery picture: every opaque pixel is moved `shift` levels along its ramp.
void tint(BITMAP* b, int shift);

// Point tests at pixel centres: a heart of size s, a five-pointed star with one point up.
bool in_heart(float x, float y, float cx, float cy, float s);
bool in_star(float x, float y, float cx, float cy, float ro, float ri, float rot = 0.f);

// A fresh cleared 8-bit memory bitmap.
BITMAP* canvas(int w, int h);

}  // namespace art
