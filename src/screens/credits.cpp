#include "screens/credits.h"
CREDIT_LINE credits[21];
void show_credits(BITMAP*, DATAFILE*) {}
