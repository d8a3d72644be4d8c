// The tune (through DUMB) and the sound effects.
#pragma once
#include <aldumb.h>
#include <cstdint>

#include "core/data.h"
#include "sound/effects.h"

extern DUH* myduh;  // read from sfx object 14 by read_tune; owned by the game, not the data file
extern AL_DUH_PLAYER* dp;          // empty when no tune plays
extern DUH_SIGRENDERER* sr;
extern DUMB_IT_SIGRENDERER* itsr;

void play_sound(int n);
inline void play_sound(snd s) { play_sound(snd_number(s)); }
void init_dumb();          // start the tune from its beginning
int loop_callback(void* data);  // always 0: the tune goes on
void poll_music();         // once per tick while dp exists
void pause_music();
void resume_music();
void stop_music();         // stop and release dp; dp is empty afterwards

constexpr int sound_effects = snd_number(snd::count);  // sfx objects 0..13
static_assert(sound_effects == sfxobj::effects, "the effects are sfx objects 0..13");

// The tune: the XM module held as raw bytes in a data file object of kind "XM  ". DUMB reads
// it from memory, so bytes that are no module give no music instead of a failed data file.
// nullptr when the object is missing, of another kind, not a whole module (xm_usable), or
// refused by DUMB.
DUH* read_tune(const DATAFILE* dat, int n);
void free_tune();  // unloads myduh (stopping the tune first) and empties it

// Every effect played, counted by number (tests read them).
extern int32_t sound_count[sound_effects];
extern int32_t last_sound;
void reset_sound_counts();  // all counts 0, last_sound -1
