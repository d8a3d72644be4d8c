// Tile dispatch by id class (see tiles.txt).
#include "art.h"
#include "paint.h"

namespace art {

BITMAP* draw_tile(int id) {
    if (id <= 0) return canvas(32, 32);  // id 0 is never drawn
    if (BITMAP* b = draw_world_scenery(id)) return b;
    if (id <= 99) return draw_solid(id);
    if (id <= 186) return draw_scenery(id);
    if (id <= 204) return draw_platform(id);
    return draw_item(id);
}

}  // namespace art
