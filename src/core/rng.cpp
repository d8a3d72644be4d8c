#include "core/rng.h"

uint64_t game_rand_state = game_rand_start;

// A 64-bit linear congruential step (Knuth's MMIX constants) with the high bits taken:
// cheap, and good enough for sparks, stars and the choice of a bonus level.
int game_rand() {
    game_rand_state = game_rand_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(game_rand_state >> 33);
}

void seed_game_rand(uint32_t seed) {
    game_rand_state = game_rand_start ^ seed;
    game_rand();
}
