// Luminance contrast of palette colours, the measure every readable text is held to: the
// relative luminance of sRGB and the ratio (lighter + 0.05) / (darker + 0.05), 1 to 21.
#pragma once
#include <allegro.h>

#include <algorithm>
#include <cmath>

namespace contrast_measure {

inline double channel(int v6) {
    const double v = (v6 * 255.0 / 63.0) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double luminance(const RGB& c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
inline double contrast(const RGB& a, const RGB& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace contrast_measure

// Which palette entries stand at least `ratio` : 1 against the entry `ink`.
struct contrast_table {
    bool ok[256] = {};
};
inline contrast_table contrast_against(const RGB* pal, int ink, double ratio) {
    contrast_table t;
    for (int i = 0; i < 256; ++i) t.ok[i] = contrast_measure::contrast(pal[ink], pal[i]) >= ratio;
    return t;
}

// Counts the pixels of `mask` (its nonzero pixels, placed at x, y over `scene`; both 8-bit
// memory bitmaps) and how many of them lie on scene colours the table accepts.
inline void count_in_contrast(BITMAP* mask, BITMAP* scene, int x, int y, const contrast_table& t, long& pixels,
                              long& good) {
    for (int my = 0; my < mask->h; ++my)
        for (int mx = 0; mx < mask->w; ++mx) {
            if (mask->line[my][mx] == 0) continue;
            const int sx = x + mx, sy = y + my;
            if (sx < 0 || sy < 0 || sx >= scene->w || sy >= scene->h) continue;
            ++pixels;
            if (t.ok[scene->line[sy][sx]]) ++good;
        }
}
