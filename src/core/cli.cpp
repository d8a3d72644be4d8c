/*
 * Turns the program's arguments into a record of what to do, then carries out the parts that need
 * no game. parse_cli reads the arguments left to right and stops at the first bad one, returning
 * an error record instead of printing. cli_finish prints the text for that record and gives an
 * exit status, or -1 when the game should go on to start. The parser never writes run_options, so
 * its result has to be stored there before start_full_screen can see a screen option.
 */
#include "core/cli.h"

#include <cstdint>

#ifndef KIPO_VERSION
#define KIPO_VERSION "unknown"
#endif

RUN_OPTIONS run_options;

const char cli_usage[] =
    "usage: kipo [--windowed | --fullscreen] [--scale N] [--data DIR] [--level FILE]\n"
    "       kipo --help | --version\n"
    "  --windowed     run in a window this time (the stored choice is kept)\n"
    "  --fullscreen   run full screen this time\n"
    "  --scale N      window scale, 1 to 8\n"
    "  --data DIR     read the data files from DIR\n"
    "  --level FILE   play the custom level FILE at once; the main menu follows\n"
    "  --help         print this text\n"
    "  --version      print the version\n"
    "The player's files and the data search are described in kipo(6).\n";

namespace {

CLI_PARSE failed(std::string text) {
    CLI_PARSE p;
    p.action = cli_action::error;
    p.error = std::move(text);
    return p;
}

// At most three digits are taken, so the sum cannot overflow an int. Signs and spaces are refused,
// leading zeros pass ("007" gives 7), and `out` is left alone on failure.
bool whole_number(const std::string& s, int& out) {
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

CLI_PARSE parse_cli(const std::vector<std::string>& args) {
    CLI_PARSE p;
    bool windowed = false, full = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool has_value = false;
        const size_t eq = name.find('=');
        // Only the first '=' splits, so "--data=a=b" gives the value "a=b". An empty value still
        // counts as given and is refused further down.
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const bool takes_value = name == "--scale" || name == "--data" || name == "--level";
        const bool known = takes_value || name == "--help" || name == "-h" || name == "--version" ||
                           name == "--windowed" || name == "--fullscreen";
        if (!known && !name.empty() && name[0] == '-') return failed("unknown option '" + args[i] + "'");
        if (!known) return failed("unexpected argument '" + args[i] + "'");
        if (takes_value && !has_value) {
            if (i + 1 >= args.size()) return failed(name + " needs a value");
            // The next argument is taken whatever it looks like: "--data --help" names a folder
            // "--help".
            value = args[++i];
        } else if (!takes_value && has_value) {
            return failed(name + " takes no value");
        }
        if (name == "--help" || name == "-h") {
            p.action = cli_action::help;
        } else if (name == "--version") {
            // Help wins over version in either order.
            if (p.action != cli_action::help) p.action = cli_action::version;
        } else if (name == "--windowed") {
            windowed = true;
        } else if (name == "--fullscreen") {
            full = true;
        } else if (name == "--scale") {
            int n = 0;
            if (!whole_number(value, n) || n < cli_min_scale || n > cli_max_scale)
                return failed("--scale needs a whole number from 1 to 8, not '" + value + "'");
            p.options.scale = n;
        } else if (name == "--data") {
            if (value.empty()) return failed("--data needs a folder");
            p.options.data = value;
        } else {  // --level
            if (value.empty()) return failed("--level needs a level file");
            p.options.level = value;
        }
    }
    // Checked after the loop, so the order of the two does not matter, and the clash is an error
    // even beside --help.
    if (windowed && full) return failed("--windowed and --fullscreen exclude each other");
    if (windowed) p.options.screen = screen_choice::windowed;
    if (full) p.options.screen = screen_choice::fullscreen;
    return p;
}

int cli_finish(const CLI_PARSE& parsed, std::FILE* out, std::FILE* err) {
    switch (parsed.action) {
        case cli_action::run: return -1;
        case cli_action::help: std::fputs(cli_usage, out); return 0;
        case cli_action::version: std::fprintf(out, "kipo %s\n", KIPO_VERSION); return 0;
        case cli_action::error:
            std::fprintf(err, "kipo: %s\n%s", parsed.error.c_str(), cli_usage);
            return cli_bad_usage;
    }
    // Reached only if the action holds a value outside the enumeration.
    return cli_bad_usage;
}

bool start_full_screen(int32_t stored_fullscreen) {
    switch (run_options.screen) {
        case screen_choice::windowed: return false;
        case screen_choice::fullscreen: return true;
        case screen_choice::stored: break;
    }
    return stored_fullscreen != 0;
}
