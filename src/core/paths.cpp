// The data search and the player's folders (see paths.h).
#include "core/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef KIPO_DATA_FROM_PROGRAM
// Relative to the folder of the program file; a build may define another value.
#define KIPO_DATA_FROM_PROGRAM "../share/games/kipo"
#endif

GAME_PATHS run_paths;

namespace {

namespace fs = std::filesystem;

constexpr const char* data_names[] = {"tiles.dat", "player.dat", "sfx.dat", "def.dat", "levels.dat"};
constexpr const char* custom_name = "custom levels/";

// Normalises first, so that ".." parts are resolved, and then makes sure of the closing slash. An
// empty path stays empty, since it stands for no folder and has no last character to look at.
std::string folder_of(std::string path) {
    if (path.empty()) return path;
    path = fs::path(path).lexically_normal().string();
    if (path.back() != '/') path += '/';
    return path;
}

// An empty folder leaves the name relative to the working folder; adding a slash there would point
// at the root instead.
std::string join(const std::string& folder, const std::string& rest) {
    if (folder.empty()) return rest;
    return folder.back() == '/' ? folder + rest : folder + "/" + rest;
}

// XDG base folders count only when absolute; otherwise the default under the home.
std::string xdg_base(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && value[0] == '/') return value;
    // An empty result means there is no base, and find_paths then falls back to the working
    // folder.
    if (home.empty()) return "";
    return join(home, fallback);
}

std::string getenv_string(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// mkdir -p, each new level private to the player.
bool make_folder(const std::string& folder) {
    if (folder.empty()) return true;
    std::string sofar;
    // Each prefix that ends before a slash is tried in turn, and i == size() takes in the whole
    // path: "/a/b" makes "/a", then "/a/b". The empty prefix before a leading slash is skipped.
    for (size_t i = 0; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        sofar = folder.substr(0, i);
        if (sofar.empty()) continue;
        if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // A plain file of that name also gives EEXIST, so only this check proves that a folder is
    // there.
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void copy_samples(const std::string& from, const std::string& to) {
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::error_code copy_ec;  // a sample that cannot be copied is left out
        // A file already in the target is kept. The separate copy_ec matters because an error in
        // ec would end the loop.
        fs::copy_file(it->path(), fs::path(to) / it->path().filename(), fs::copy_options::skip_existing,
                      copy_ec);
    }
}

// The folders made in this run (so that each is made once, and made again for new paths).
std::string made_config, made_user, made_custom;

void prepare(const std::string& folder, std::string& made) {
    if (run_paths.portable || folder.empty() || folder == made) return;
    // A failed attempt leaves `made` as it was, so the next call tries again.
    if (make_folder(folder)) made = folder;
}

}  // namespace

bool holds_data(const std::string& folder) {
    std::error_code ec;
    for (const char* name : data_names)
        if (fs::is_regular_file(join(folder, name), ec)) return true;
    return false;
}

std::string installed_data_folder(const std::string& program) {
    if (program.empty() || program[0] != '/') return "";
    // With the default suffix, "/usr/games/kipo" gives "/usr/games/../share/games/kipo",
    // normalised to "/usr/share/games/kipo/".
    return folder_of(fs::path(program).parent_path().string() + "/" + KIPO_DATA_FROM_PROGRAM);
}

GAME_PATHS find_paths(const PATH_ENV& env, data_probe probe) {
    GAME_PATHS p;
    const std::string installed = installed_data_folder(env.program);
    // The first match wins. Option and variable are not probed, so a wrong folder there shows up
    // at loading instead of falling through to another candidate.
    if (!env.data_option.empty()) {
        p.source = data_source::option;
        p.data = folder_of(env.data_option);
    } else if (!env.data_variable.empty()) {
        p.source = data_source::variable;
        p.data = folder_of(env.data_variable);
    } else if (probe(join(env.working, "data"))) {
        return p;  // portable: today's relative names in the working folder
    } else if (!installed.empty() && probe(installed)) {
        p.source = data_source::installed;
        p.data = installed;
    } else {
        // Nothing holds the data: the load from data/ fails with its message, and nothing
        // is written anywhere.
        p.source = data_source::none;
        return p;
    }
    // Reached for option, variable and installed only; the two early returns keep the portable
    // defaults.
    p.portable = false;
    p.samples = join(p.data, custom_name);
    const std::string config_base = xdg_base(env.config_home, env.home, ".config");
    const std::string data_base = xdg_base(env.data_home, env.home, ".local/share");
    // Without any home there is nowhere else to keep the files than the working folder.
    p.config = config_base.empty() ? "" : folder_of(join(config_base, "kipo"));
    p.user = data_base.empty() ? "" : folder_of(join(data_base, "kipo"));
    // With no user folder this is again the relative "custom levels/".
    p.custom = join(p.user, custom_name);
    return p;
}

PATH_ENV process_env(const std::string& data_option) {
    PATH_ENV env;
    env.data_option = data_option;
    env.data_variable = getenv_string("KIPO_DATA_DIR");
    std::error_code ec;
    // On an error this is empty, and the folder probed becomes the relative "data".
    env.working = fs::current_path(ec).string();
    env.program = program_file();
    env.home = getenv_string("HOME");
    if (env.home.empty())
        if (const passwd* pw = getpwuid(getuid())) env.home = pw->pw_dir ? pw->pw_dir : "";
    env.config_home = getenv_string("XDG_CONFIG_HOME");
    env.data_home = getenv_string("XDG_DATA_HOME");
    return env;
}

std::string program_file() {
    std::error_code ec;
    // On failure the path is empty, and installed_data_folder then yields no candidate.
    return fs::read_symlink("/proc/self/exe", ec).string();
}

std::string data_file(const char* name) { return join(run_paths.data, name); }

std::string config_file(const char* name) {
    prepare(run_paths.config, made_config);
    return join(run_paths.config, name);
}

std::string user_file(const char* name) {
    prepare(run_paths.user, made_user);
    return join(run_paths.user, name);
}

std::string custom_levels_folder() {
    if (!run_paths.portable && run_paths.custom != made_custom) {
        std::error_code ec;
        // Must be asked before prepare, which makes the folder. Samples go only into a folder that
        // was not there before, so single samples the player deletes do not come back.
        const bool fresh = !fs::exists(run_paths.custom, ec);
        prepare(run_paths.custom, made_custom);
        if (fresh && made_custom == run_paths.custom && !run_paths.samples.empty())
            copy_samples(run_paths.samples, run_paths.custom);
    }
    return run_paths.custom;
}

void forget_made_folders() {
    made_config.clear();
    made_user.clear();
    made_custom.clear();
}
