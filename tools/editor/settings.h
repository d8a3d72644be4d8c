// The editor's own settings, kept in the player's config folder (editor.ini under
// $XDG_CONFIG_HOME/kipo, or ~/.config/kipo): how the map is shown and the solver's budget.
#pragma once
#include <string>

struct EDITOR_SETTINGS {
    int zoom = 1;               // 1 or 2
    bool grid = true;
    std::string last_dir;       // where the file selector opens
    int solver_seconds = 120;   // budget of "prove it"
    long solver_states = 1500000;
};

std::string settings_path();  // empty when neither variable is set
// Unknown keys and bad values keep the defaults.
EDITOR_SETTINGS parse_settings(const std::string& text);
std::string format_settings(const EDITOR_SETTINGS& s);
EDITOR_SETTINGS load_settings(const std::string& path);
bool save_settings(const std::string& path, const EDITOR_SETTINGS& s);  // makes the folder
