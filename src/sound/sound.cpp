// The tune and the sound effects. The tune player is the only sound state that lives
// across calls; every handle is cleared the moment its player stops, so a stopped
// player can never be polled, paused or stopped again.
#include "sound/sound.h"

#include <cstring>

#include "core/startup.h"
#include "persist/settings.h"

DUH* myduh = nullptr;
AL_DUH_PLAYER* dp = nullptr;
DUH_SIGRENDERER* sr = nullptr;
DUMB_IT_SIGRENDERER* itsr = nullptr;

int32_t sound_count[sound_effects] = {};
int32_t last_sound = -1;

namespace {

// The datafile ends with a DAT_END entry; never index past it, whatever was loaded.
SAMPLE* effect_sample(int n) {
    if (!sfx) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (sfx[i].type == DAT_END) return nullptr;
    if (sfx[n].type != DAT_SAMPLE || !sfx[n].dat) return nullptr;
    return static_cast<SAMPLE*>(sfx[n].dat);
}

// DUMB trusts the module's header as the library trusts a data file: a speed or tempo of 0
// divides by zero in its first run through the song. Only what FastTracker II itself writes
// is handed on.
bool xm_header_usable(const unsigned char* p, long size) {
    constexpr long header_end = 80;  // the fixed fields before the order table
    if (size < header_end + 256 || std::memcmp(p, "Extended Module: ", 17) != 0) return false;
    auto le16 = [p](long at) { return p[at] | p[at + 1] << 8; };
    const long header_size = long(p[60] | p[61] << 8 | p[62] << 16 | uint32_t(p[63]) << 24);
    const int version = le16(58), length = le16(64), restart = le16(66), channels = le16(68);
    const int patterns = le16(70), instruments = le16(72), speed = le16(76), bpm = le16(78);
    return version == 0x0104 && header_size >= 20 + 256 && header_size <= size - 60 && length >= 1 &&
           length <= 256 && restart < 256 && channels >= 1 && channels <= 32 && patterns <= 256 &&
           instruments <= 128 && speed >= 1 && speed <= 31 && bpm >= 32 && bpm <= 255;
}

}  // namespace

DUH* read_tune(const DATAFILE* dat, int n) {
    if (!dat || n < 0) return nullptr;
    for (int i = 0; i <= n; ++i)
        if (dat[i].type == DAT_END) return nullptr;
    const DATAFILE& obj = dat[n];
    if (obj.type != DAT_ID('X', 'M', ' ', ' ') || !obj.dat || obj.size <= 0) return nullptr;
    if (!xm_header_usable(static_cast<const unsigned char*>(obj.dat), obj.size)) return nullptr;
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
    if (SAMPLE* s = effect_sample(n)) play_sample(s, soundvolume, 128, 1200, 0);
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
