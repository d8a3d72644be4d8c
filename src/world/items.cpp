// Items, colour switches and the exit: one pick-up routine, keyed by tile id.
#include "world/items.h"

#include <algorithm>


#include "core/state.h"
#include "core/flow.h"
#include "level/levelfile.h"
#include "sound/sound.h"
#include "world/particles.h"

namespace {

constexpr snd no_sound = snd::count;

// Cells of `map` inside the level; the size comes from a level file, so it is kept
// within the layers.
int level_cols() { return ax < 0 ? 0 : ax > layer_size ? layer_size : ax; }
int level_rows() { return ay < 0 ? 0 : ay > layer_size ? layer_size : ay; }

// One pass over the level: closed blocks open and open ones close, at the same time.
void toggle_blocks(int32_t closed, int32_t open) {
    const int cols = level_cols(), rows = level_rows();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int32_t& cell = map[r][c];
            if (cell == closed)
                cell = open;
            else if (cell == open)
                cell = closed;
        }
}

void open_exits() {
    const int cols = level_cols(), rows = level_rows();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (map[r][c] == tile::exit_closed) map[r][c] = tile::exit_open;
}

snd take_gem() {
    snd sound = snd::gem;
    player1.score += 5;
    if (player1.gems < player1.gems_needed) {
        player1.gems += 1;
        if (player1.gems == player1.gems_needed) {
            sound = snd::exit_opens;
            open_exits();
        }
    }
    // Slots 1..49 only: with 49 bursts alive this gem starts none.
    if (numberofparticles >= 0 && numberofparticles < max_particles - 1) {
        numberofparticles += 1;
        create_particle(particle[numberofparticles], player1.x + 16, player1.y + 16);
    }
    return sound;
}

}  // namespace

void get_item(int16_t id) {
    snd sound = no_sound;
    switch (id) {
    case tile::extra_life:
        player1.lives += 1;
        sound = snd::extra_life;
        break;
    case tile::switch3:
        player1.switch3 = 1;
        toggle_blocks(tile::block3, tile::block3_open);
        sound = snd::colour_switch;
        break;
    case tile::jump_item:
        player1.max_jump = max_jump_boosted;
        sound = snd::points;
        break;
    case tile::points5:
    case tile::points5b:
        player1.score += 5;
        sound = snd::points;
        break;
    case tile::save_token:
        if (player1.save_tokens <= 2) {
            player1.save_tokens += 1;
            sound = snd::save_token;
        }
        break;
    case tile::energy:
        if (player1.energy < 3)
            player1.energy += 1;
        else
            player1.score += 30;
        sound = snd::energy;
        break;
    case tile::switch2:
        player1.switch2 = 1;
        toggle_blocks(tile::block2, tile::block2_open);
        sound = snd::colour_switch;
        break;
    case tile::points10:
        player1.score += 10;
        sound = snd::points;
        break;
    case tile::invincibility:
        player1.invincible = 1;
        if (player1.invincible_time <= 0)
            player1.invincible_time = 10;
        else
            player1.invincible_time += 10;
        sound = snd::invincibility;
        break;
    case tile::points15:
    case tile::points15b:
        player1.score += 15;
        sound = snd::points;
        break;
    case tile::switch1:
        player1.switch1 = 1;
        toggle_blocks(tile::block1, tile::block1_open);
        sound = snd::colour_switch;
        break;
    case tile::gem:
        sound = take_gem();
        break;
    case tile::clock: {
        // 60 s more, but never past the most a level can give (the level-end count turns
        // every second into a step); the timer may take a second meanwhile.
        int32_t t = player1.time.load();
        while (t < level_max_time && !player1.time.compare_exchange_weak(t, std::min(t + 60, level_max_time))) {
        }
        sound = snd::clock;
        break;
    }
    case tile::points20:
        player1.score += 20;
        sound = snd::points;
        break;
    case tile::bonus:
        if (player1.room != room_kind::custom) {
            player1.room = room_kind::bonus_taken;
            sound = snd::bonus;
        }
        break;
    case tile::exit_open:
        play_sound(snd::exit_reached);
        hand_over(handover::next_level);  // does not come back
    default:
        break;  // the closed exit and unknown ids do nothing
    }
    if (sound != no_sound) play_sound(sound);
}
