#include "player/walk.h"
void moving() {}
