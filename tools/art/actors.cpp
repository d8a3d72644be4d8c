// The hero's two poses and the two frames of the four enemy kinds, all facing right, drawn
// from lit shapes and given the same selective outline as the items.
#include <cmath>

#include "art.h"
#include "paint.h"

namespace art {

namespace {

// A limb: a thick lit segment from (x0, y0) to (x1, y1).
void limb(BITMAP* b, float x0, float y0, float x1, float y1, float w, int ramp, float base) {
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float dx = x1 - x0, dy = y1 - y0;
            float t = ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy + 1e-6f);
            t = std::fmax(0.f, std::fmin(1.f, t));
            float qx = x0 + dx * t - px, qy = y0 + dy * t - py;
            float d = std::sqrt(qx * qx + qy * qy);
            if (d > w) continue;
            // lit across the segment: the side toward the top-left is lighter
            float nx = qx / (w + 1e-6f), ny = qy / (w + 1e-6f);
            float lv = base + (nx + ny) * 1.8f;
            put(b, x, y, dith(ramp, lv, x, y));
        }
}

void boot(BITMAP* b, float x, float y) {  // sole's right end at x, bottom at y
    BITMAP* m = canvas(b->w, b->h);
    ellipsefill(m, int(x) - 4, int(y) - 3, 5, 3, 1);
    rectfill(m, int(x) - 9, int(y) - 2, int(x), int(y), 1);
    bevel(b, m, 1, brown, 6.f, 3.f, 2);
    hline(b, int(x) - 9, int(y), int(x), c(brown, 2));
    destroy_bitmap(m);
}

BITMAP* hero(int pose) {
    BITMAP* b = canvas(32, 40);
    // legs first (behind the body): stride A legs apart, stride B passing with a knee up
    if (pose == 0) {
        limb(b, 13.f, 28.f, 8.f, 35.f, 2.6f, blue, 5.f);   // back leg
        boot(b, 10.f, 39.f);
        limb(b, 18.f, 28.f, 22.f, 35.f, 2.6f, blue, 7.f);  // front leg
        boot(b, 27.f, 39.f);
    } else {
        limb(b, 14.f, 28.f, 14.f, 35.f, 2.6f, blue, 5.f);
        boot(b, 19.f, 39.f);
        limb(b, 18.f, 28.f, 24.f, 30.f, 2.6f, blue, 7.f);  // knee raised forward
        limb(b, 24.f, 30.f, 23.f, 33.f, 2.4f, blue, 7.f);
        boot(b, 29.f, 36.f);
    }
    // back arm
    float swing = pose == 0 ? 1.f : -1.f;
    limb(b, 13.f, 21.f, 13.f - 4.f * swing, 27.f, 2.f, red, 5.f);
    sphere(b, 13.f - 4.f * swing, 27.5f, 2.2f, 2.2f, skin, 7.f, 2.f, false);
    // body: a red jacket over a round belly, a gold belt
    sphere(b, 16.f, 24.f, 7.f, 6.5f, red, 8.f, 3.5f, false);
    for (int x = 9; x < 24; x++)
        for (int y = 27; y < 29; y++) {
            float dx = (float(x) + 0.5f - 16.f) / 7.f, dy = (float(y) + 0.5f - 24.f) / 6.5f;
            if (dx * dx + dy * dy < 1.f) put(b, x, y, c(gold, y == 27 ? 9 : 6));
        }
    put(b, 19, 27, c(gold, 13));
    // head: a big round face under a blue cap with its brim forward
    sphere(b, 16.5f, 11.f, 9.5f, 9.f, skin, 9.f, 3.5f, false);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 32; x++) {
            float dx = float(x) + 0.5f - 16.5f, dy = float(y) + 0.5f - 11.f;
            if (dx * dx / (10.f * 10.f) + dy * dy / (9.6f * 9.6f) > 1.f) continue;
            if (float(y) > 7.f - dx * 0.12f) continue;
            float nz = 1.f - (dx * dx + dy * dy) / 100.f;
            float lv = 6.f + (-dx * 0.2f - dy * 0.35f) + nz * 2.f;
            put(b, x, y, dith(blue, lv, x, y));
        }
    for (int x = 19; x < 30; x++) {  // brim
        put(b, x, 7 - (x > 26), c(blue, 9));
        put(b, x, 8 - (x > 26), c(blue, 4));
    }
    put(b, 12, 2, c(blue, 12));
    put(b, 13, 2, c(blue, 11));
    put(b, 11, 3, c(blue, 11));
    // hair showing under the back of the cap, and an ear
    for (int y = 8; y < 13; y++)
        for (int x = 7; x < 12 - (y - 8) / 2; x++)
            if (get(b, x, y)) put(b, x, y, c(brown, (x + y) % 3 == 0 ? 5 : 3));
    put(b, 12, 11, c(skin, 6));
    put(b, 12, 12, c(skin, 5));
    put(b, 13, 11, c(skin, 8));
    put(b, 13, 12, c(skin, 7));
    put(b, 12, 13, c(skin, 6));
    // eyes looking ahead, a blush and a grin
    for (int k = 0; k < 2; k++) {
        int ex = k ? 24 : 19;
        rectfill(b, ex, 10, ex + 2, 14, c(grey, 15));
        rectfill(b, ex + 1, 11, ex + 2, 14, c(grey, 1));
        put(b, ex + 1, 11, c(grey, 15));
    }
    put(b, 17, 15, c(red, 10));
    put(b, 18, 15, c(red, 9));
    hline(b, 21, 17, 23, c(red, 2));
    put(b, 20, 16, c(red, 3));
    put(b, 22, 18, c(red, 6));
    // front arm in front of the body
    limb(b, 18.f, 21.f, 18.f + 4.f * swing, 26.f, 2.f, red, 7.f);
    sphere(b, 18.5f + 4.f * swing, 26.5f, 2.4f, 2.4f, skin, 8.f, 2.f, false);
    outline(b);
    return b;
}

void eye(BITMAP* b, int x, int y, int h) {
    rectfill(b, x, y, x + 2, y + h - 1, c(grey, 15));
    rectfill(b, x + 1, y + 1, x + 2, y + h - 1, c(grey, 1));
    put(b, x + 1, y + 1, c(grey, 14));
}

BITMAP* slime(int f) {
    BITMAP* b = canvas(32, 20);
    float rx = f ? 12.5f : 14.5f, ry = f ? 16.f : 13.5f;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 32; x++) {
            float dx = (float(x) + 0.5f - 16.f) / rx, dy = (float(y) + 0.5f - 19.5f) / ry;
            if (dx * dx + dy * dy > 1.f || y > 18) continue;
            float nz = std::sqrt(std::fmax(0.f, 1.f - dx * dx - dy * dy));
            float lv = 5.f + nz * 4.f - dx * 1.5f - dy * 1.f;
            put(b, x, y, dith(green, lv, x, y));
        }
    for (int x = 3; x < 29; x++)
        if (get(b, x, 18)) put(b, x, 18, c(green, 3));
    int top = f ? 5 : 7;
    // glossy spot and eyes
    put(b, 10, top + 2, c(grey, 15));
    put(b, 11, top + 2, c(green, 14));
    put(b, 10, top + 3, c(green, 14));
    eye(b, 17, top + 3, 4);
    eye(b, 22, top + 3, 4);
    // slanted brows and a grin: it means harm
    put(b, 17, top + 1, c(green, 1));
    put(b, 18, top + 2, c(green, 1));
    put(b, 25, top + 1, c(green, 1));
    put(b, 24, top + 2, c(green, 1));
    hline(b, 19, top + 9, 24, c(green, 1));
    put(b, 18, top + 8, c(green, 1));
    put(b, 25, top + 8, c(green, 1));
    put(b, 21, top + 10, c(grey, 15));
    outline(b);
    return b;
}

BITMAP* beetle(int f) {
    BITMAP* b = canvas(32, 24);
    // legs: three pairs, alternating
    for (int k = 0; k < 3; k++) {
        float x = 9.f + float(k) * 6.f;
        float dxl = ((k + f) % 2) ? 2.f : -2.f;
        line(b, int(x), 17, int(x + dxl), 22, c(grey, 3));
        line(b, int(x) + 1, 17, int(x + dxl) + 1, 22, c(grey, 2));
        hline(b, int(x + dxl) - 1, 22, int(x + dxl) + 2, c(grey, 2));
    }
    // head and antennae
    sphere(b, 25.f, 15.f, 4.5f, 4.5f, purple, 3.f, 2.5f);
    // antennae that bob between the frames, with round tips
    line(b, 26, 11, 28, 6 + f, c(purple, 2));
    line(b, 28, 6 + f, 30, 5 + f, c(purple, 2));
    put(b, 30, 4 + f, c(purple, 9));
    line(b, 24, 11, 25, 6 + f, c(purple, 1));
    put(b, 25, 5 + f, c(purple, 7));
    eye(b, 26, 13, 3);
    hline(b, 26, 12, 28, c(purple, 0));  // a frown over the eye
    // shell with a centre seam
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 32; x++) {
            float dx = (float(x) + 0.5f - 14.f) / 12.f, dy = (float(y) + 0.5f - 18.f) / 13.f;
            if (dx * dx + dy * dy > 1.f || y > 18) continue;
            float nz = std::sqrt(std::fmax(0.f, 1.f - dx * dx - dy * dy));
            float lv = 4.f + nz * 5.f - dx * 2.f - dy * 1.5f;
            put(b, x, y, dith(purple, lv, x, y));
        }
    for (int y = 6; y < 18; y++) put(b, 14 + (18 - y) / 6, y, c(purple, 2));
    put(b, 8, 9, c(grey, 15));
    put(b, 9, 8, c(purple, 14));
    put(b, 7, 10, c(purple, 13));
    for (int x = 3; x < 26; x++)
        if (get(b, x, 18)) put(b, x, 18, c(purple, 2));
    outline(b);
    return b;
}

BITMAP* hedgehog(int f) {
    BITMAP* b = canvas(32, 28);
    // feet
    int a = f ? 2 : -2;
    rectfill(b, 9 + a, 23, 13 + a, 26, c(brown, 3));
    rectfill(b, 19 - a, 23, 23 - a, 26, c(brown, 3));
    // spikes: a fan of points over the back
    for (int k = 0; k < 9; k++) {
        float ang = 3.1416f * (0.55f + float(k) * 0.1f) + (f ? 0.04f : 0.f);
        float cx = 14.f, cy = 17.f;
        float tx = cx + std::cos(ang) * 15.f, ty = cy - std::sin(ang) * 15.f;
        float bx0 = cx + std::cos(ang - 0.2f) * 7.f, by0 = cy - std::sin(ang - 0.2f) * 7.f;
        float bx1 = cx + std::cos(ang + 0.2f) * 7.f, by1 = cy - std::sin(ang + 0.2f) * 7.f;
        triangle(b, int(tx), int(ty), int(bx0), int(by0), int(bx1), int(by1), c(brown, k % 2 ? 4 : 6));
        put(b, int(tx), int(ty), c(sand, 10));
    }
    for (int k = 0; k < 6; k++) {
        float ang = 3.1416f * (0.1f + float(k) * 0.09f);
        float cx = 14.f, cy = 17.f;
        triangle(b, int(cx + std::cos(ang) * 14.f), int(cy - std::sin(ang) * 13.f), int(cx), int(cy - 5),
                 int(cx + 3), int(cy), c(brown, k % 2 ? 5 : 7));
    }
    // body and face
    sphere(b, 14.f, 18.f, 10.f, 7.f, brown, 5.f, 3.f, false);
    sphere(b, 23.f, 19.f, 6.f, 5.f, sand, 6.f, 3.f, false);
    sphere(b, 29.f, 19.f, 1.8f, 1.8f, grey, 3.f, 2.f);
    eye(b, 23, 15, 3);
    put(b, 20, 21, c(red, 10));
    outline(b);
    return b;
}

BITMAP* robot(int f) {
    BITMAP* b = canvas(32, 32);
    BITMAP* m = canvas(32, 32);
    // wind-up key on the back
    rectfill(b, 2, 14, 5, 15, c(gold, 6));
    int kh = f ? 4 : 2;
    rectfill(b, 0, 15 - kh, 2, 15 + kh, c(gold, f ? 10 : 8));
    // antenna with a light
    line(b, 16, 3, 16, 8, c(stone, 6));
    sphere(b, 16.5f, 2.5f, 2.f, 2.f, f ? red : stone, f ? 10.f : 6.f, 3.f);
    // body
    rectfill(m, 5, 8, 27, 25, 1);
    bevel(b, m, 1, stone, 8.f, 4.f, 3);
    // visor with a glowing eye
    rectfill(b, 14, 12, 26, 17, c(night, 2));
    rectfill(b, 20 + f, 13, 23 + f, 16, c(red, 11));
    put(b, 21 + f, 13, c(red, 15));
    // rivets and a panel
    put(b, 8, 11, c(stone, 13));
    put(b, 8, 22, c(stone, 13));
    rectfill(b, 9, 19, 17, 23, c(stone, 5));
    hline(b, 10, 21, 16, c(stone, 9));
    // wheels
    for (int k = 0; k < 2; k++) {
        float x = k ? 22.f : 10.f;
        sphere(b, x, 28.f, 3.6f, 3.6f, grey, 4.f, 3.f, false);
        float a = float(f) * 0.8f + float(k);
        put(b, int(x + std::cos(a) * 2.f), int(28.f + std::sin(a) * 2.f), c(grey, 10));
    }
    outline(b);
    destroy_bitmap(m);
    return b;
}

BITMAP* actor(int n) {
    switch (n) {
        case 0: return hero(0);
        case 1: return hero(1);
        case 2: return slime(0);
        case 3: return slime(1);
        case 4: return beetle(0);
        case 5: return beetle(1);
        case 6: return hedgehog(0);
        case 7: return hedgehog(1);
        case 8: return robot(0);
        default: return robot(1);
    }
}

}  // namespace

BITMAP* draw_actor(int n) {
    set_crisp(true);
    BITMAP* b = actor(n);
    set_crisp(false);
    return b;
}

}  // namespace art
