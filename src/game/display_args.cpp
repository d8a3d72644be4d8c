#include "game/display_args.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/display.h"

bool parse_display_args(int argc, const char* const* argv, DISPLAY_ARGS& out, const char** error) {
    out = DISPLAY_ARGS{};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--windowed") == 0) {
            out.full = 0;
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            out.full = 1;
        } else if (std::strcmp(a, "--scale") == 0) {
            if (i + 1 >= argc) {
                *error = "--scale needs a number from 1 to 8";
                return false;
            }
            const char* n = argv[++i];
            errno = 0;
            char* end = nullptr;
            const long v = std::strtol(n, &end, 10);
            if (errno != 0 || end == n || *end != 0 || !valid_scale(static_cast<int>(v)) || v > max_scale) {
                *error = "--scale needs a number from 1 to 8";
                return false;
            }
            out.scale = static_cast<int>(v);
        } else {
            *error = "unknown option (known: --scale N, --windowed, --fullscreen)";
            return false;
        }
    }
    return true;
}
