/*
 * Puts the default pad configuration in place, then lays the file's text over it line by line. A
 * table ties each setting name to its member and its limit, and a line that fails a check leaves
 * the value as it stood, so the last usable line for a name wins.
 */
#include "persist/pad_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"

namespace {

struct field {
    const char* name;
    int PAD_CONFIG::*value;
    int limit;  // values from 0 to limit - 1
};

constexpr field fields[] = {
    {"jump", &PAD_CONFIG::jump, pad_buttons},       {"back", &PAD_CONFIG::back, pad_buttons},
    {"select", &PAD_CONFIG::select, pad_buttons},   {"start", &PAD_CONFIG::start, pad_buttons},
    {"stick_x", &PAD_CONFIG::stick_x, pad_axes},    {"stick_y", &PAD_CONFIG::stick_y, pad_axes},
    {"dpad_x", &PAD_CONFIG::dpad_x, pad_axes},      {"dpad_y", &PAD_CONFIG::dpad_y, pad_axes},
    {"dead_zone", &PAD_CONFIG::dead_zone, 128},
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    // Some other character exists here, so the second search cannot fail; dropping \r lets CRLF
    // files parse.
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

void take_line(const std::string& line, PAD_CONFIG& config) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return;
    const std::string name = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
    if (value.empty()) return;
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a number: "3x" stops at x and is dropped.
    if (*end != '\0') return;
    // An overflowing number comes back as LONG_MAX or LONG_MIN, which the range test rejects;
    // dead_zone takes 127 but not 128.
    for (const field& f : fields)
        if (name == f.name && v >= 0 && v < f.limit) config.*f.value = static_cast<int>(v);
}

}  // namespace

void pad_settings_from_text(const char* text, PAD_CONFIG& config) {
    std::string line;
    for (const char* c = text; ; ++c) {
        if (*c == '\n' || *c == '\0') {
            // Runs at the terminator too, so a last line without a newline still counts.
            if (!line.empty() && line[0] != '#') take_line(line, config);
            line.clear();
            if (*c == '\0') return;
        } else {
            line += *c;
        }
    }
}

void load_pad_settings() {
    pad_config = default_pad_config;
    // Beside game.ini; only a regular file is read (a FIFO would block the start for ever).
    std::vector<unsigned char> bytes;
    std::string error;
    if (!read_regular_file(config_file(pad_settings_file).c_str(), bytes, 4095, error)) return;
    const std::string text(bytes.begin(), bytes.end());
    pad_settings_from_text(text.c_str(), pad_config);
}
