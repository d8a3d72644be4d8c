// The tune and the sound effects. The tune player is the only sound state that lives
// across calls; every handle is cleared the moment its player stops, so a stopped
// player can never be polled, paused or stopped again.
#include "sound/sound.h"

#include "core/data.h"
#include "persist/settings.h"
#include "sound/xmcheck.h"

DUH* myduh = nullptr;
AL_DUH_PLAYER* dp = nullptr;
DUH_SIGRENDERER* sr = nullptr;
DUMB_IT_SIGRENDERER* itsr = nullptr;

int32_t sound_count[sound_effects] = {};
int32_t last_sound = -1;


DUH* read_tune(const DATAFILE* dat, int n) {
    if (!dat || n < 0) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (dat[i].type == DAT_END) return nullptr;
    const DATAFILE& obj = dat[n];
    if (obj.type != DAT_ID('X', 'M', ' ', ' ') || !obj.dat || obj.size <= 0) return nullptr;
    if (!xm_usable(static_cast<const unsigned char*>(obj.dat), size_t(obj.size))) return nullptr;
    DUMBFILE* f = dumbfile_open_memory(static_cast<const char*>(obj.dat), obj.size);
    if (!f) return nullptr;
    DUH* duh = dumb_read_xm(f);
    dumbfile_close(f);
    return duh;
}

void free_tune() {
    stop_music();
    if (myduh) unload_duh(myduh);
    myduh = nullptr;
}

void play_sound(int n) {
    if (n < 0 || n >= sound_effects) return;
    ++sound_count[n];
    last_sound = n;
    // Without a free voice or a sound device the library plays nothing; that is fine.
    if (SAMPLE* s = dat_sample(sfx, n)) play_sample(s, soundvolume, 128, 1200, 0);
}

int loop_callback(void*) { return 0; }

void init_dumb() {
    stop_music();  // a player left running would stream on beside the new one
    // Without a sound device the glue still hands out a player that renders into nothing;
    // keep dp empty instead, so that a silent machine spends no time on the tune.
    if (!myduh || !digi_driver || digi_driver->id == DIGI_NONE) return;
    dp = al_start_duh(myduh, 2, 0, mvolume, 4096, 44100);
    if (!dp) return;
    sr = al_duh_get_sigrenderer(dp);
    itsr = sr ? duh_get_it_sigrenderer(sr) : nullptr;
    if (itsr) dumb_it_set_loop_callback(itsr, loop_callback, nullptr);
}

void poll_music() {
    if (dp) al_poll_duh(dp);
}

void pause_music() {
    if (dp) al_pause_duh(dp);
}

void resume_music() {
    if (dp) al_resume_duh(dp);
}

void stop_music() {
    if (dp) al_stop_duh(dp);
    dp = nullptr;
    sr = nullptr;
    itsr = nullptr;
}

void reset_sound_counts() {
    for (auto& c : sound_count) c = 0;
    last_sound = -1;
}
