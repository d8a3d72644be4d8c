#include "world/enemy.h"
void move_enemy() {}
void collision_with_enemy() {}
void draw_enemy() {}
