/*
 * Scans the arguments left to right, so a later option overrides an earlier one, and stops at the
 * first bad one with what was read before it still in `out`.
 */
#include "game/display_args.h"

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
            // Takes the next argument as well; 0 covers both a missing number and a rejected one.
            out.scale = i + 1 < argc ? parse_scale(argv[++i]) : 0;
            if (out.scale == 0) {
                *error = "--scale needs a number from 1 to 8";
                return false;
            }
        } else {
            *error = "unknown option (known: --scale N, --windowed, --fullscreen)";
            return false;
        }
    }
    return true;
}
