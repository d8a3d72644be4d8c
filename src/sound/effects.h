// The fourteen sound effects by their sfx object number: the sound generator writes them in
// this order and the game plays them by these names, so the two cannot drift apart.
#pragma once
#include <iterator>

enum class snd : int {
    exit_opens,     // 0  the last gem: the exit opens
    save_token,     // 1
    hit,            // 2  an enemy touches the hero; a death begins
    invincibility,  // 3
    exit_reached,   // 4
    saving,         // 5  the save room's S and L
    bonus,          // 6
    energy,         // 7
    points,         // 8  score items, the jump item, the time tally
    colour_switch,  // 9
    extra_life,     // 10
    clock,          // 11
    gem,            // 12
    spring,         // 13
    count
};

// The generator's names for them (file names of the build), in the same order.
constexpr const char* snd_names[] = {
    "exit_opens", "save_token", "hit",    "invincibility", "exit_reached", "saving", "bonus",
    "energy",     "points",     "colour_switch", "extra_life", "clock", "gem", "spring",
};
static_assert(std::size(snd_names) == static_cast<int>(snd::count), "one name per effect");

constexpr int snd_number(snd s) { return static_cast<int>(s); }
