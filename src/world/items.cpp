#include "world/items.h"
void get_item(int16_t) {}
