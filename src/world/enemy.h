// Patrolling enemies.
#pragma once

void move_enemy();
void collision_with_enemy();
void draw_enemy();
