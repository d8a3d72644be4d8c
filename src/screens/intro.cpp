#include "screens/intro.h"
int prolog() { return 0; }
void epilog() {}
