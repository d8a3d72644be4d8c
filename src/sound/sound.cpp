#include "sound/sound.h"
DUH* myduh; AL_DUH_PLAYER* dp; DUH_SIGRENDERER* sr; DUMB_IT_SIGRENDERER* itsr;
int32_t sound_count[14]; int32_t last_sound = -1;
void play_sound(int) {}
void init_dumb() {}
int loop_callback(void*) { return 0; }
void poll_music() {}
void pause_music() {}
void resume_music() {}
void stop_music() {}
