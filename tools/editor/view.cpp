// Drawing the map view. The scene is composed at 1x into a scratch bitmap the size of the view's
// world rectangle and stretched onto the window for 2x; the marks are drawn at the window's scale.
#include "view.h"

#include <algorithm>

#include "game/startup.h"
#include "render/scene.h"

namespace {

constexpr int px = 32;
constexpr int margin = 64;  // world pixels the view may show beyond the map

BITMAP* scratch = nullptr;
COLOR_MAP dim_map;
const RGB* dim_for = nullptr;  // the palette dim_map was made for

// Rounds down for negative values too, where plain division would round toward zero: -1 / 32 gives
// -1 and -33 / 32 gives -2.
int floor_div(int32_t v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

BITMAP* scratch_of(int w, int h) {
    // The bitmap is replaced only when too small in some direction, so it may be larger than asked
    // for, and callers must use their own w and h. It stays owned here. If creation fails the
    // result is null, and the next call tries again.
    if (!scratch || scratch->w < w || scratch->h < h) {
        if (scratch) destroy_bitmap(scratch);
        scratch = create_bitmap(w, h);
    }
    return scratch;
}

void draw_backdrop(BITMAP* b, const LEVEL_FILE& lev, int32_t vx, int w, int h) {
    BITMAP* back = dat_bitmap(def, lev.background);
    if (!back) {
        clear_to_color(b, 0);
        return;
    }
    // As the game's parallax: a quarter of the camera's speed, repeating every 640 pixels.
    int s = (vx % 2560) >> 2;
    // The remainder keeps the sign of vx. For vx = -100, s is -25 and becomes 615, so the copies
    // start at -615 and 25 and the left edge stays covered.
    if (s < 0) s += 640;
    for (int x = -s; x < w; x += 640)
        for (int y = 0; y < h; y += 480) blit(back, b, 0, 0, x, y, 640, 480);
}

void draw_layer(BITMAP* b, const LEVEL_FILE& lev, layer_id layer, int32_t vx, int32_t vy, int w, int h, bool dim) {
    // The cells that touch the view, cut to the map so that the index below stays within the
    // layer.
    const int c0 = std::max(0, floor_div(vx, px)), r0 = std::max(0, floor_div(vy, px));
    const int c1 = std::min(lev.width - 1, floor_div(vx + w, px)), r1 = std::min(lev.height - 1, floor_div(vy + h, px));
    const int ntiles = dat_count(tiles);
    // color_map is a global of Allegro's that the translucent drawing reads; it is put back after
    // the loop so that other drawing keeps its own table.
    COLOR_MAP* keep = color_map;
    if (dim) color_map = &dim_map;
    const std::vector<int32_t>& cells = layer == layer_id::back ? lev.back : lev.front;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            // Cells are stored column by column: with a height of 15, column 3, row 2 is entry 3 *
            // 15 + 2 = 47.
            const int32_t id = cells[size_t(c) * size_t(lev.height) + size_t(r)];
            if (id <= 0 || id >= ntiles || tiles[id].type != DAT_RLE_SPRITE) continue;
            RLE_SPRITE* s = static_cast<RLE_SPRITE*>(tiles[id].dat);
            if (dim) draw_trans_rle_sprite(b, s, c * px - vx, r * px - vy);
            else draw_rle_sprite(b, s, c * px - vx, r * px - vy);
        }
    color_map = keep;
}

void draw_actors(BITMAP* b, const LEVEL_FILE& lev, int32_t vx, int32_t vy) {
    for (const LEVEL_ENEMY& e : lev.enemies) {
        BITMAP* img = dat_bitmap(player, 2 * e.sprite);
        // The sum is made in 64 bits because position plus offset could overflow 32.
        const int sx = int(int64_t(e.x) + e.x_offset - vx), sy = int(int64_t(e.y) + e.y_offset - vy);
        if (!img) {
            // An enemy without an image still gets a box, at least 4 pixels each way, so that it
            // can be seen even with a size of 0.
            rect(b, sx, sy, sx + std::max(e.width, 4) - 1, sy + std::max(e.height, 4) - 1, makecol(255, 0, 255));
            continue;
        }
        if (e.direction == 0) draw_sprite(b, img, sx, sy);
        else draw_sprite_h_flip(b, img, sx, sy);
    }
    if (BITMAP* hero = dat_bitmap(player, 0)) {
        // The hero's start is stored relative to the camera, so moving the camera moves the hero
        // in the world as well.
        const int sx = lev.camera_x + lev.hero_x - vx, sy = lev.camera_y + lev.hero_y - vy;
        if (lev.facing == 1) draw_sprite_h_flip(b, hero, sx, sy);
        else draw_sprite(b, hero, sx, sy);
    }
}

}  // namespace

void clamp_view(VIEW& v, const LEVEL_FILE& lev) {
    const int ww = v.w / v.zoom, wh = v.h / v.zoom;
    // A map 100 tiles wide in a 640-pixel view allows x up to 3200 + 64 - 640 = 2624. For a map 10
    // tiles wide the sum is -256; the outer max raises it to -64, because std::clamp needs its
    // upper limit not below the lower one.
    const int32_t max_x = std::max(-margin, lev.width * px + margin - ww);
    const int32_t max_y = std::max(-margin, lev.height * px + margin - wh);
    v.x = std::clamp<int32_t>(v.x, -margin, max_x);
    v.y = std::clamp<int32_t>(v.y, -margin, max_y);
}

void centre_view(VIEW& v, const LEVEL_FILE& lev, int col, int row) {
    // Column 50 at zoom 1 in a 640-pixel view gives 1600 + 16 - 320 = 1296; near the map's edges
    // the clamp then moves the cell off centre.
    v.x = col * px + px / 2 - v.w / v.zoom / 2;
    v.y = row * px + px / 2 - v.h / v.zoom / 2;
    clamp_view(v, lev);
}

void draw_view(BITMAP* dst, int dx, int dy, const LEVEL_FILE& lev, const VIEW& v, const OVERLAY& o) {
    const int z = v.zoom == 2 ? 2 : 1;
    // Rounded up so that an odd size is still covered at 2x: 641 window pixels need 321 world
    // pixels.
    const int ww = (v.w + z - 1) / z, wh = (v.h + z - 1) / z;
    BITMAP* b = scratch_of(ww, wh);
    if (!b) return;
    const RGB* pal = def ? static_cast<const RGB*>(def[defobj::palette].dat) : nullptr;
    // The table is rebuilt only when the palette's address changes; new colours written at the
    // same address would not be noticed.
    if (pal && dim_for != pal) {
        create_trans_table(&dim_map, pal, 100, 100, 100, nullptr);
        dim_for = pal;
    }
    const int outside = makecol(40, 40, 48);
    // The scratch bitmap may be larger than this view, so drawing is limited to the part in use.
    set_clip_rect(b, 0, 0, ww - 1, wh - 1);
    draw_backdrop(b, lev, v.x, ww, wh);
    // What lies beyond the map is not part of the level.
    const int mx0 = -v.x, my0 = -v.y, mx1 = lev.width * px - v.x, my1 = lev.height * px - v.y;
    if (mx0 > 0) rectfill(b, 0, 0, mx0 - 1, wh - 1, outside);
    if (my0 > 0) rectfill(b, 0, 0, ww - 1, my0 - 1, outside);
    if (mx1 < ww) rectfill(b, mx1, 0, ww - 1, wh - 1, outside);
    if (my1 < wh) rectfill(b, 0, my1, ww - 1, wh - 1, outside);
    // The layer not being edited is dimmed, but only with a palette loaded, as the dimming table
    // is made from it. The front layer comes last so that its tiles cover the actors.
    draw_layer(b, lev, layer_id::back, v.x, v.y, ww, wh, v.layer != layer_id::back && pal);
    draw_actors(b, lev, v.x, v.y);
    draw_layer(b, lev, layer_id::front, v.x, v.y, ww, wh, v.layer != layer_id::front && pal);

    if (z == 1) blit(b, dst, 0, 0, dx, dy, v.w, v.h);
    else stretch_blit(b, dst, 0, 0, ww, wh, dx, dy, ww * 2, wh * 2);

    // Marks at the window's scale, clipped to the view.
    const int cl = dst->cl, ct = dst->ct, cr = dst->cr, cb = dst->cb;
    // Allegro keeps cr and cb one past the last pixel while set_clip_rect takes inclusive limits,
    // hence the - 1 here and in the restoring call at the end.
    set_clip_rect(dst, std::max(cl, dx), std::max(ct, dy), std::min(cr - 1, dx + v.w - 1), std::min(cb - 1, dy + v.h - 1));
    // World to window: with v.x = 100, z = 2 and dx = 0, world x 130 lands at 60.
    auto sx = [&](int64_t wx) { return dx + int((wx - v.x) * z); };
    auto sy = [&](int64_t wy) { return dy + int((wy - v.y) * z); };
    if (v.grid) {
        const int grid = makecol(90, 90, 110);
        // Column lev.width is included, since it is the line that closes the map's right edge.
        for (int c = std::max(0, floor_div(v.x, px)); c <= std::min(lev.width, floor_div(v.x + ww, px) + 1); ++c)
            vline(dst, sx(int64_t(c) * px), sy(0), sy(int64_t(lev.height) * px), grid);
        for (int r = std::max(0, floor_div(v.y, px)); r <= std::min(lev.height, floor_div(v.y + wh, px) + 1); ++r)
            hline(dst, sx(0), sy(int64_t(r) * px), sx(int64_t(lev.width) * px), grid);
    }
    const int yellow = makecol(255, 230, 0), white = makecol(255, 255, 255), red = makecol(255, 40, 40),
              cyan = makecol(0, 230, 255), path_colour = makecol(255, 0, 255);
    // The first view of play: the camera's screen.
    rect(dst, sx(lev.camera_x), sy(lev.camera_y), sx(int64_t(lev.camera_x) + 640) - 1,
         sy(int64_t(lev.camera_y) + 480) - 1, yellow);
    if (o.selected_enemy >= 0 && size_t(o.selected_enemy) < lev.enemies.size()) {
        const LEVEL_ENEMY& e = lev.enemies[size_t(o.selected_enemy)];
        const int64_t x = int64_t(e.x) + e.x_offset, y = int64_t(e.y) + e.y_offset;
        rect(dst, sx(x) - 1, sy(y) - 1, sx(x + e.width), sy(y + e.height), white);
    }
    if (o.show_rect) {
        // The drag may go in any direction, so the corners are sorted first. Adding 1 to the far
        // cell and taking off one pixel makes the frame include that cell whole.
        const int c0 = std::min(o.rect_c0, o.rect_c1), c1 = std::max(o.rect_c0, o.rect_c1);
        const int r0 = std::min(o.rect_r0, o.rect_r1), r1 = std::max(o.rect_r0, o.rect_r1);
        rect(dst, sx(int64_t(c0) * px), sy(int64_t(r0) * px), sx(int64_t(c1 + 1) * px) - 1, sy(int64_t(r1 + 1) * px) - 1,
             white);
    }
    if (o.hover_col >= 0)
        rect(dst, sx(int64_t(o.hover_col) * px), sy(int64_t(o.hover_row) * px), sx(int64_t(o.hover_col + 1) * px) - 1,
             sy(int64_t(o.hover_row + 1) * px) - 1, cyan);
    if (o.mark_col >= 0) {
        const int x0 = sx(int64_t(o.mark_col) * px), y0 = sy(int64_t(o.mark_row) * px);
        rect(dst, x0, y0, x0 + px * z - 1, y0 + px * z - 1, red);
        rect(dst, x0 + 1, y0 + 1, x0 + px * z - 2, y0 + px * z - 2, red);
    }
    if (o.path && !o.path->empty()) {
        // The hero's middle, tick by tick.
        const auto& p = *o.path;
        // Each segment joins a point to the one before it, so a path of a single point draws no
        // line.
        for (size_t i = 1; i < p.size(); ++i)
            for (int t = 0; t < 2; ++t)  // two pixels wide, so it shows over any tile
                line(dst, sx(p[i - 1].first + 15) + t, sy(p[i - 1].second + 20) + t, sx(p[i].first + 15) + t,
                     sy(p[i].second + 20) + t, path_colour);
        // A position outside the path draws no box.
        if (o.path_at >= 0 && size_t(o.path_at) < p.size()) {
            const auto& q = p[size_t(o.path_at)];
            rect(dst, sx(q.first), sy(q.second), sx(q.first + 30), sy(q.second + 38), path_colour);
        }
    }
    set_clip_rect(dst, cl, ct, cr - 1, cb - 1);
}
