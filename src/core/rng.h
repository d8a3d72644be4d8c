// The game's own random numbers: one generator for the rules and the screens, so that a
// test can seed it and a snapshot of play can hold its state (a replay stays exact).
#pragma once
#include <cstdint>

constexpr int game_rand_max = 0x7fffffff;

// The next number, 0..game_rand_max.
int game_rand();
// Start the sequence from `seed` (the game seeds it with the clock at start-up).
void seed_game_rand(uint32_t seed);

// The generator's whole state, for snapshots.
extern uint64_t game_rand_state;
constexpr uint64_t game_rand_start = 0x853c49e6748fea9bULL;  // its value before any seed
