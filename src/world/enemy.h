// Patrolling enemies.
#pragma once

// The enemies in play: numberofenemies, never more than the table holds.
int enemies_in_play();

void move_enemy();
void collision_with_enemy();
