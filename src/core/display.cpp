/*
 * Chooses the whole-number scale at which the picture is shown and enlarges its rows to match.
 * parse_scale turns text into a scale, with 0 for no usable choice, window_scale weighs a wanted
 * scale against the desktop, and scale_rows does the copying.
 */
#include "core/display.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

int display_scale = 0;

bool valid_scale(int s) { return s >= 1 && s <= max_scale; }

int parse_scale(const char* text) {
    if (!text || !*text) return 0;
    // strtol reports overflow only through errno, so a value left by an earlier call would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || v < 1 || v > max_scale) return 0;
    return static_cast<int>(v);
}

int scale_fitting(int w, int h) {
    // Scale 1 is never tested, so even a negative area gives 1.
    int s = 1;
    while (s < max_scale && picture_w * (s + 1) <= w && picture_h * (s + 1) <= h) ++s;
    return s;
}

int default_window_scale(int desk_w, int desk_h) {
    return scale_fitting(desk_w - desktop_room_w, desk_h - desktop_room_h);
}

int window_scale(int wanted, int desk_w, int desk_h, bool* fell_back) {
    const int fits = default_window_scale(desk_w, desk_h);
    // On a 1920 x 1080 desktop 1904 x 984 remains, so 2 fits (1280 x 960) and a wanted 3 is cut.
    const bool cut = valid_scale(wanted) && wanted > fits;
    if (fell_back) *fell_back = cut;
    if (!valid_scale(wanted) || cut) return fits;
    return wanted;
}

void scale_rows(BITMAP* src, int y0, int y1, BITMAP* dst, int s) {
    const int w = src->w;
    const size_t wide = static_cast<size_t>(w) * s;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* in = src->line[y];
        unsigned char* out = dst->line[y * s];
        if (s == 1) {
            std::memcpy(out, in, w);
        } else if (s == 2) {
            // Two pixels at a time: a byte doubled is the byte times 0x0101.
            for (int x = 0; x < w; ++x) {
                // 0xAB becomes 0xABAB; equal bytes make the byte order irrelevant.
                const uint16_t p = static_cast<uint16_t>(in[x] * 0x0101u);
                std::memcpy(out + 2 * x, &p, 2);
            }
        } else if (s == 4) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = in[x] * 0x01010101u;
                std::memcpy(out + 4 * x, &p, 4);
            }
        } else {
            unsigned char* o = out;
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < s; ++k) *o++ = in[x];
        }
        for (int k = 1; k < s; ++k) std::memcpy(dst->line[y * s + k], out, wide);
    }
}
