#include "persist/display_settings.h"

#include <allegro.h>

#include "core/display.h"

namespace {

constexpr const char* section = "display";
constexpr const char* entry = "scale";

// The library keeps one current config file; the game's own (none) comes back afterwards.
struct config_scope {
    explicit config_scope(const char* path) {
        push_config_state();
        set_config_file(path);
    }
    ~config_scope() { pop_config_state(); }
    config_scope(const config_scope&) = delete;
    config_scope& operator=(const config_scope&) = delete;
};

}  // namespace

int load_display_scale(const char* path) {
    if (!path || !exists(path)) return 0;
    config_scope scope(path);
    return parse_scale(get_config_string(section, entry, nullptr));
}

bool save_display_scale(int scale, const char* path) {
    if (!path || !valid_scale(scale)) return false;
    {
        config_scope scope(path);
        set_config_int(section, entry, scale);
        flush_config_file();
    }
    return load_display_scale(path) == scale;  // the library reports no write errors
}
