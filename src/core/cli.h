// The command line. Every option is an addition: without options the game starts as it always
// has. Parsing is separate from acting, so that the rules can be tried as a table.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class screen_choice { stored, windowed, fullscreen };

struct RUN_OPTIONS {
    screen_choice screen = screen_choice::stored;  // --windowed / --fullscreen: this run only
    int scale = 0;                                 // --scale N, 1..8; 0 when not given
    std::string data;                              // --data DIR
    std::string level;                             // --level FILE: play it at once
};

// The options of this run (set by main before start-up; read by start-up and the display).
extern RUN_OPTIONS run_options;

enum class cli_action { run, help, version, error };

struct CLI_PARSE {
    cli_action action = cli_action::run;
    RUN_OPTIONS options;
    std::string error;  // one line, for cli_action::error
};

constexpr int cli_min_scale = 1, cli_max_scale = 8;
constexpr int cli_bad_usage = 2;  // exit status of an unknown option or a bad value

CLI_PARSE parse_cli(const std::vector<std::string>& args);  // args without the program name
extern const char cli_usage[];

// Prints what an action other than `run` prints (help and version to `out`, an error and the
// usage to `err`) and gives the exit status; -1 for `run`.
int cli_finish(const CLI_PARSE& parsed, std::FILE* out, std::FILE* err);

// Whether this run starts full screen: the option if given, else the stored setting.
bool start_full_screen(int32_t stored_fullscreen);
