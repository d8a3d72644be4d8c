// Scenery of the further worlds on ids that no level used before: a snowy fir over two cells
// (155 top, 156 lower part) and lava (169 surface, 182 body) for the bottom of pits in the lava
// cave. The autumn tree's crown is drawn with the green one, in scenery.cpp.
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

constexpr float pi2 = 6.2831853f;

// The whole fir, 32 x 64: three tiers of boughs, each with snow along its upper edge, over a
// short trunk.
BITMAP* fir(int part) {
    BITMAP* big = canvas(32, 64);
    vline(big, 15, 50, 63, c(brown, 4));
    vline(big, 16, 50, 63, c(brown, 3));
    rectfill(big, 14, 52, 17, 63, c(brown, 3));
    vline(big, 14, 52, 63, c(brown, 5));
    const float top[3] = {2.f, 16.f, 30.f}, bottom[3] = {24.f, 40.f, 54.f}, half[3] = {9.f, 12.5f, 15.5f};
    for (int t = 0; t < 3; t++)
        for (int y = int(top[t]); y < int(bottom[t]); y++) {
            float u = (float(y) - top[t]) / (bottom[t] - top[t]);
            float w = half[t] * u * (0.85f + 0.15f * std::sin(u * 9.f));
            for (int x = 0; x < 32; x++) {
                float dx = float(x) + 0.5f - 16.f;
                if (std::fabs(dx) > w) continue;
                // needles: lighter toward the top left, a dark notch at the tier's hem
                float lv = 5.f - dx / half[t] * 1.2f - u * 1.5f + (hash(x, y, 155) - 0.5f) * 1.2f;
                int col = dith(green, lv, x, y);
                // snow lies on the top edge of each tier and in streaks on its sunny side
                float edge = w - std::fabs(dx);
                bool snow = (edge < 2.5f && dx < 2.f && u < 0.85f) || (u < 0.18f) ||
                            (std::sin(float(y) * 0.9f + dx * 0.6f) > 0.8f && dx < 0.f && u < 0.7f);
                if (snow) col = c(ice, edge < 1.f ? 12 : 14);
                put(big, x, y, col);
            }
        }
    soft_outline(big, 2);
    BITMAP* b = canvas(32, 32);
    blit(big, b, 0, part * 32, 0, 0, 32, 32);
    destroy_bitmap(big);
    return b;
}

// Lava: a glowing body with dark drifting crust, 32-periodic so that pools of any width
// join; the surface tile adds a bright, wavy skin.
BITMAP* lava(bool surface) {
    BITMAP* b = canvas(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float top = 0.f;
            if (surface) {
                top = 5.f + 1.5f * std::sin(pi2 * float(x) / 16.f) + std::sin(pi2 * float(x) / 32.f * 3.f + 1.f);
                if (float(y) < top) continue;
            }
            float n = fbm(float(x), float(y), 8, 4, 2, 169);
            float flow = std::sin(pi2 * (float(x) / 32.f + float(y) / 16.f) + 4.f * n);
            int col = dith(orange, 8.5f + flow * 1.5f + (n - 0.5f) * 3.f, x, y);
            // a net of cooling crust drifting on the glow
            float crust = std::fabs(std::sin(pi2 * (float(x) / 32.f * 2.f - float(y) / 32.f) + 5.f * n));
            if (crust < 0.12f) col = c(red, 3);
            else if (crust < 0.22f) col = c(red, 6);
            if (surface && float(y) < top + 1.5f) col = c(gold, 13);
            else if (surface && float(y) < top + 3.f) col = c(orange, 11);
            put(b, x, y, col);
        }
    return b;
}

}  // namespace

BITMAP* draw_world_scenery(int id) {
    switch (id) {
        case 155: return fir(0);
        case 156: return fir(1);
        case 169: return lava(true);
        case 182: return lava(false);
    }
    return nullptr;
}

}  // namespace art
