#include "persist/hiscore.h"
HIGHSCORE_ENTRY highscore[7];
int load_highscore() { return 0; }
int write_highscore() { return -1; }
int highscore_place(int32_t) { return -1; }
void check_highscore(int&, BITMAP*, DATAFILE*) {}
void new_highscore(int16_t, int&, BITMAP*, DATAFILE*) {}
void display_highscore(BITMAP*, DATAFILE*) {}
