#include "render/status.h"
void draw_score() {}
