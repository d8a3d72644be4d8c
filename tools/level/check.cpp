// Gameplay checks of a level: what the game would load but a player could not finish or
// would find broken. Only warnings: the file itself is valid when it gets here.
#include <algorithm>
#include <cstdint>

#include "leveltool.h"

namespace {

// Tests a loaded level against rules for the hero's start, the camera, exits, gems, time, backdrop
// and enemies, plus extra rules chosen by the level's role, and appends its findings to the
// caller's list. check_level bundles its arguments into a checker and calls run(), which makes the
// tests in a fixed order and leaves the level unchanged. Screen positions become world pixels by
// adding the camera, world pixels become cells, and small predicates sort the tile ids found
// there.
constexpr int32_t px = 32;  // cell size in pixels

// Differs from enemy_floor at both ends: 99 is a wall but carries no enemy, while 187 to 203 carry
// an enemy without being walls.
bool wall(int32_t id) { return id >= 1 && id <= 99; }
// Ground for a walking hero (the walking standing test).
bool hero_support(int32_t id) { return !(id == 0 || (id >= 100 && id <= 186) || (id >= 204 && id <= 221)); }
// Blocks the hero sideways.
bool hero_blocks(int32_t id) { return !(id <= 0 || (id >= 100 && id <= 202)); }
// Ground that carries an enemy.
bool enemy_floor(int32_t id) { return (id >= 1 && id <= 98) || (id >= 187 && id <= 203); }

// Division truncates toward zero, so 63 gives 1 and 64 gives 2, but -1 gives 0 rather than -1.
// run() therefore compares hero and enemy positions with the map before converting them.
int32_t cell(int64_t v) { return int32_t(v / px); }

// Holds references, so the level, the source map and the list must outlive it.
struct checker {
    const LEVEL_FILE& lev;
    const SOURCE_MAP& where;
    std::vector<DIAG>& diags;

    void warn(int line, int column, const std::string& text) {
        // Without a source text there is no line to point at, so callers may pass any place and it
        // is reset to 0 here.
        if (!where.text) line = column = 0;
        diags.push_back({false, line, column, text});
    }
    // A cell of the back layer: its place in the grid of a source, or its coordinates.
    void warn_cell(int c, int r, bool back, const std::string& text) {
        // The row's line comes from the source map and the column counts from 1: with cell_width
        // 3, cell 4 starts at column 13. A row the map does not list falls back to coordinates in
        // the text.
        const auto& rows = back ? where.back_rows : where.front_rows;
        if (where.text && size_t(r) < rows.size())
            warn(rows[size_t(r)], c * where.cell_width + 1, text);
        else
            warn(0, 0, text + " at cell (" + std::to_string(c) + ", " + std::to_string(r) + ")");
    }
    // Takes 64-bit coordinates and tests them before narrowing to int. Beyond the map the caller
    // chooses the id: the default 0 neither supports nor blocks the hero and is no enemy floor,
    // while 1 counts as a wall.
    int32_t back(int64_t c, int64_t r, int32_t outside = 0) const {
        if (c < 0 || r < 0 || c >= lev.width || r >= lev.height) return outside;
        return lev.back_at(int(c), int(r));
    }

    // Can the hero stand with its test point (x + 16, y + 20) at screen (tx, ty)?
    bool stand_in_area(int x1, int y1, int x2, int y2) const {
        // Tries each screen column that puts the test point inside the area, with each floor row,
        // and stops at the first place that has ground and room. The camera stays at its start
        // position throughout. Both area edges are inclusive.
        for (int hx = x1 - 16; hx <= x2 - 16; ++hx)
            for (int k = 0; k <= lev.height; ++k)
                for (int gap = 0; gap < 2; ++gap) {
                    // The two gaps are two resting heights whose feet probe, wy + 41, falls in row
                    // k either way. With camera_y 0 and k = 5, wy is 121 or 120, so the test point
                    // is at y 141 or 140, inside an area of y 114..159.
                    int64_t wy = int64_t(k) * px - 39 - gap;  // bottom row just above floor row k
                    int64_t hy = wy - lev.camera_y;
                    if (hy + 20 < y1 || hy + 20 > y2) continue;
                    int64_t wx = int64_t(lev.camera_x) + hx;
                    if (!hero_support(back(cell(wx), cell(wy + 41))) &&
                        !hero_support(back(cell(wx + 30), cell(wy + 41))))
                        continue;
                    bool free = true;
                    // Six probes cover the whole 31 x 39 box: neighbouring probes are at most 30
                    // pixels apart, less than a cell, so no cell the box touches is missed.
                    for (int dy : {0, 19, 38})
                        for (int dx : {0, 30}) free = free && !hero_blocks(back(cell(wx + dx), cell(wy + dy)));
                    if (free) return true;
                }
        return false;
    }

    void run() {
        // Widened before multiplying, so that a large cell count cannot overflow 32 bits.
        const int64_t map_w = int64_t(lev.width) * px, map_h = int64_t(lev.height) * px;
        // 20 x 15 cells fill the screen exactly; a level that size never scrolls.
        if (lev.width < 20 || lev.height < 15)
            warn(where.size_line, 1, "the level is smaller than the screen (20 x 15 cells): the cells beyond it "
                                     "show what an earlier level left there");

        // The hero's start.
        int64_t wx = int64_t(lev.camera_x) + lev.hero_x, wy = int64_t(lev.camera_y) + lev.hero_y;
        // The whole box must fit, its last column being wx + 30 and its last row wy + 38. On a map
        // 20 cells wide the largest wx is 609, since 609 + 30 = 639. The tile tests below rely on
        // this.
        bool inside = wx >= 0 && wx + 30 < map_w && wy >= 0 && wy + 38 < map_h;
        if (!inside) {
            warn(where.hero_line, 1, "the hero starts outside the map");
        } else {
            // Lets the first blocking probe report and silences the others, so a hero deep in rock
            // gives one warning instead of six.
            bool blocked = false;
            for (int dy : {0, 19, 38})
                for (int dx : {0, 30})
                    if (!blocked && hero_blocks(back(cell(wx + dx), cell(wy + dy)))) {
                        blocked = true;
                        warn(where.hero_line, 1,
                             "the hero starts inside a blocking tile at cell (" + std::to_string(cell(wx + dx)) +
                                 ", " + std::to_string(cell(wy + dy)) + ")");
                    }
            // One supported foot is enough. The probe lies three pixels below the box's last row,
            // so a start up to two pixels above the floor still counts as standing.
            if (!hero_support(back(cell(wx), cell(wy + 41))) && !hero_support(back(cell(wx + 30), cell(wy + 41))))
                warn(where.hero_line, 1, "the hero starts in the air: no ground under its feet in row " +
                                             std::to_string(cell(wy + 41)));
        }
        if (lev.hero_x < 1 || lev.hero_x > 610 || lev.hero_y < 0 || lev.hero_y + 39 >= 480)
            warn(where.hero_line, 1, "the hero's screen position must lie in x 1..610 and y 0..440");
        // A 60-cell width gives 1920 - 642 = 1278 as the largest camera x. For 20 cells the
        // difference is negative and is raised to 0, leaving 0 as the one valid position.
        int64_t cam_w = std::max<int64_t>(0, map_w - 642), cam_h = std::max<int64_t>(0, map_h - 482);
        if (lev.camera_x < 0 || lev.camera_x > cam_w || lev.camera_y < 0 || lev.camera_y > cam_h)
            warn(where.camera_line, 1, "the camera must lie in x 0.." + std::to_string(cam_w) + " and y 0.." +
                                           std::to_string(cam_h) + " for this size");
        if (lev.facing != 0 && lev.facing != 1)
            warn(0, 0, "facing " + std::to_string(lev.facing) + ": the hero is not drawn until it walks");

        // Exits and gems.
        int exits_closed = 0, exits_open = 0, front_exits = 0, gems = 0;
        // The first exit of either kind, taking the leftmost column and then the topmost row; -1
        // means the back layer has none.
        int first_c = -1, first_r = -1;
        for (int c = 0; c < lev.width; ++c)
            for (int r = 0; r < lev.height; ++r) {
                int32_t b = lev.back_at(c, r), f = lev.front_at(c, r);
                if (b == 222) ++exits_closed;
                if (b == 223) ++exits_open;
                if ((b == 222 || b == 223) && first_c < 0) first_c = c, first_r = r;
                if (f == 222 || f == 223) ++front_exits;
                // Gems count in both layers, so a cell with one in each adds two. Exits in the
                // front layer are counted apart, just to choose the message below.
                gems += (b == 217) + (f == 217);
            }
        // A backdrop level is excused from having an exit and a positive time.
        bool backdrop = where.role == "backdrop";
        if (!backdrop && exits_closed + exits_open == 0)
            warn(where.size_line, 1, front_exits ? "the exits lie in the front layer, where they never open or end the level"
                                                 : "no exit (exit_closed or exit_open) in the back layer");
        if (gems < lev.gems_needed)
            warn(where.gems_line, 1, "the level holds " + std::to_string(gems) + " gems but needs " +
                                         std::to_string(lev.gems_needed));
        if (lev.gems_needed < 0) warn(where.gems_line, 1, "gems needed is negative");
        // Zero and negative needs are treated alike here; the negative value also has its own
        // warning above.
        if (lev.gems_needed <= 0 && exits_closed > 0 && first_c >= 0)
            warn_cell(first_c, first_r, true, "the level needs no gems, so a closed exit never opens (touching it "
                                              "removes it): use exit_open");
        if (lev.gems_needed > 0 && exits_open > 0)
            warn_cell(first_c, first_r, true, "an open exit in a level that needs gems: landing on it ends the "
                                              "level before the gems are in");
        if (lev.time <= 0 && !backdrop)
            warn(where.time_line, 1, "time " + std::to_string(lev.time) + ": the level ends at once");
        if (!backdrop_name(lev.background))
            warn(where.background_line, 1, "background " + std::to_string(lev.background) +
                                               " is not a backdrop (" + backdrop_list() + ")");
        if (!where.text && !lev.name_rest.empty())
            warn(0, 0, "the name has more than 31 characters; the game shows the first 31");

        // Enemies: standing on a floor, with a picture, moving.
        for (size_t i = 0; i < lev.enemies.size(); ++i) {
            const LEVEL_ENEMY& e = lev.enemies[i];
            int line = i < where.enemy_lines.size() ? where.enemy_lines[i] : 0;
            std::string who = "enemy " + std::to_string(i + 1) + (where.text ? "" : " (of the file)");
            // The box's top-left corner is the position plus the offset, summed in 64 bits so that
            // extreme values in a file cannot overflow.
            int64_t x = int64_t(e.x) + e.x_offset, top = int64_t(e.y) + e.y_offset;
            if (e.sprite < 1 || e.sprite > 4) warn(line, 1, who + ": kind " + std::to_string(e.sprite) + " has no picture");
            if (e.step_delay <= 0) warn(line, 1, who + ": delay " + std::to_string(e.step_delay) + " never moves it");
            if (x < 0 || x + e.width >= map_w || top < 0 || top + e.height >= map_h) {
                warn(line, 1, who + " stands outside the map");
                // The cell tests below need a position on the map, so an enemy outside it is done
                // here.
                continue;
            }
            int64_t c = cell(x), foot = cell(top + e.height);
            // Looks at the column of the box's left edge alone. A slime 20 high on floor row 10
            // has top 299: 299 + 20 = 319 lies in row 9, which must be free, and row 10 must be
            // floor. Moved down one pixel, its foot enters row 10, and a tile of 1 to 98 there is
            // a wall. Under the last row the id is 0, so there is no floor.
            if (wall(back(c, cell(top), 1)) || wall(back(c, foot, 1)) || !enemy_floor(back(c, foot + 1)))
                warn(line, 1, who + " does not stand on a floor (it turns on the spot); its box must end on the "
                                    "pixel row above the floor: y + y_offset + height = 32 x floor row - 1");
            int64_t hx = wx, hy = wy;
            // Compares the two boxes in world pixels. Sideways the edges are exclusive: an enemy
            // at x 100 and 32 wide touches a hero at 71 to 131 but not at 70 or 132. Vertically
            // they are inclusive.
            if (inside && x < hx + 30 && hx < x + e.width && top <= hy + 37 && hy <= top + e.height)
                warn(line, 1, who + " touches the hero's start");
        }

        // The save room: floors under the three fixed save points.
        if (where.role == "save_room") {
            struct area {
                int x1, y1, x2, y2;
            };
            // Screen pixels, matched against the hero's test point and not its whole box.
            static const area points[] = {{151, 114, 199, 159}, {279, 274, 327, 319}, {491, 178, 539, 223}};
            for (int i = 0; i < 3; ++i)
                if (!stand_in_area(points[i].x1, points[i].y1, points[i].x2, points[i].y2))
                    warn(where.size_line, 1, "save point " + std::to_string(i + 1) +
                                                 " has no floor on which the hero stands inside its area");
            if (lev.gems_needed != 0) warn(where.gems_line, 1, "the save room must need no gems");
            if (exits_open == 0) warn(where.size_line, 1, "the save room needs an open exit");
        }
        // The menu backdrop: the menu's texts stand in x 220..450, y 90..330.
        if (backdrop && lev.hero_x + 31 > 220 && lev.hero_x < 450 && lev.hero_y + 39 > 90 && lev.hero_y < 330)
            warn(where.hero_line, 1, "the hero stands behind the menu texts (x 220..450, y 90..330)");
        // 60 cells are 1920 pixels, three screen widths.
        if (where.role == "bonus" && lev.width < 60)
            warn(where.size_line, 1, "a bonus level scrolls by itself: make it at least 60 cells wide");
    }
};

}  // namespace

// Appends to diags without clearing it, so messages already there stay in front.
void check_level(const LEVEL_FILE& lev, const SOURCE_MAP& where, std::vector<DIAG>& diags) {
    checker{lev, where, diags}.run();
}
