// The screen's options of the command line: --scale N (1..8), --windowed, --fullscreen.
#pragma once

struct DISPLAY_ARGS {
    int scale = 0;  // 0: not given
    int full = -1;  // -1 not given, 0 --windowed, 1 --fullscreen
};

// Reads argv[1..argc); false (and `error` says why) on an unknown option or a bad scale.
bool parse_display_args(int argc, const char* const* argv, DISPLAY_ARGS& out, const char** error);
