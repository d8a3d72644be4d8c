#include "screens/keyconf.h"
void define_keys() {}
void touch_type(int, int, const char*) {}
int scan_keys() { return -1; }
