#include "persist/settings.h"
int32_t soundvolume = 153;
int32_t musicvolume = 102;
float mvolume = 0.6f;
int32_t fullscreen = -1;
float mvolume_for(int32_t) { return 0.0f; }
int load_cfg() { return 0; }
int save_cfg() { return 1; }
