/*
 * Scenery and platforms share one 32x32 drawing; id 0 stays a bare canvas.
 */
#include "art.h"
#include "paint.h"
namespace art {
BITMAP* draw_scenery(int id){ return draw_platform(id);}
BITMAP* draw_platform(int id){ BITMAP* b=canvas(32,32); if(id) {rectfill(b,2,2,29,29,c(green,id%16)); circlefill(b,16,16,6,white);} return b;}
}
