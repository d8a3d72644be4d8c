// Particle bursts: 15 sparks that fly out of one point and fall under gravity.
#include "world/particles.h"

#include <cstdint>
#include <cstdlib>

#include "core/rng.h"

// The library's itofix is a left shift, which is undefined for the negative values that
// speeds and off-screen positions take; the product gives the same 16.16 value.
int32_t to_fixed(int v) { return static_cast<int32_t>(static_cast<int64_t>(v) * 65536); }

int32_t spark_speed(int r) { return to_fixed(r % 50 - 25) / 7; }

void create_particle(PARTICLE& p, int x, int y) {
    for (SPARK& s : p.sparks) {
        s.x = to_fixed(x);
        s.y = to_fixed(y);
        s.dx = spark_speed(game_rand());
        s.dy = spark_speed(game_rand());
    }
}

void update_particle(PARTICLE& p) {
    for (SPARK& s : p.sparks) {
        s.x += s.dx;
        s.y += s.dy;
        s.dy += spark_gravity;
    }
}

void update_all_particles() {
    // Slots 1..49 hold the live bursts; a count beyond that is never indexed.
    for (int i = 1; i <= numberofparticles && i < max_particles; ++i) {
        PARTICLE& p = particle[i];
        update_particle(p);
        p.life += 1;
        if (p.life <= burst_life) continue;
        // Retire: everything above moves down one slot; past the table a zero record
        // stands in for slot 50. The burst moved into slot i waits for the next tick.
        for (int j = i; j <= numberofparticles && j < max_particles; ++j)
            particle[j] = j + 1 < max_particles ? particle[j + 1] : PARTICLE{};
        numberofparticles -= 1;
    }
}
