#include "player/gravity.h"
void gravity() {}
