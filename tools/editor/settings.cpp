// The editor's settings file: "key = value" lines.
#include "settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// getline has already removed the newline; "\r" covers files with Windows line ends. " a b " gives
// b = 1, e = 3 and so "a b".
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole text must be a number: "12x" leaves end at the x and fails, and "" is refused because
// strtol would read it as 0. On failure out keeps its value.
bool number(const std::string& v, long lo, long hi, long& out) {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end || n < lo || n > hi) return false;
    out = n;
    return true;
}

void make_dirs(const std::string& path) {
    // Starts at 1 to skip the leading slash: "/a/b/c.ini" makes "/a" and "/a/b". Results are
    // ignored, since the folders usually exist; a real failure shows when the file is opened.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}
}  // namespace

std::string settings_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is tried.
    if (xdg && *xdg == '/') return std::string(xdg) + "/kipo/editor.ini";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/kipo/editor.ini";
    return "";
}

EDITOR_SETTINGS parse_settings(const std::string& text) {
    EDITOR_SETTINGS s;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The split is at the first "=", so a folder name may contain more of them.
        const std::string k = trim(line.substr(0, eq)), v = trim(line.substr(eq + 1));
        long n = 0;
        if (k == "zoom" && number(v, 1, 2, n)) s.zoom = int(n);
        else if (k == "grid" && number(v, 0, 1, n)) s.grid = n != 0;
        else if (k == "last_dir") s.last_dir = v;
        else if (k == "solver_seconds" && number(v, 1, 3600, n)) s.solver_seconds = int(n);
        else if (k == "solver_states" && number(v, 1000, 20000000, n)) s.solver_states = n;
    }
    return s;
}

std::string format_settings(const EDITOR_SETTINGS& s) {
    return "# kipo-editor settings\nzoom = " + std::to_string(s.zoom) + "\ngrid = " + (s.grid ? "1" : "0") +
           "\nlast_dir = " + s.last_dir + "\nsolver_seconds = " + std::to_string(s.solver_seconds) +
           "\nsolver_states = " + std::to_string(s.solver_states) + "\n";
}

EDITOR_SETTINGS load_settings(const std::string& path) {
    std::ifstream in(path);
    if (path.empty() || !in) return EDITOR_SETTINGS();
    std::ostringstream all;
    all << in.rdbuf();
    return parse_settings(all.str());
}

bool save_settings(const std::string& path, const EDITOR_SETTINGS& s) {
    if (path.empty()) return false;
    make_dirs(path);
    // Written beside the target and renamed over it, so a failed write leaves the old settings
    // whole. The block closes the file before the rename.
    const std::string tmp = path + ".tmp~";
    {
        std::ofstream out(tmp);
        out << format_settings(s);
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}
