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
