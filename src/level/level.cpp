#include "level/level.h"
char mapname[500];
int load_map() { return -1; }
int load_map_from_file(int) { return -1; }
int loader() { return 1; }
