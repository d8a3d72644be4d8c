// Writes the level fuzzer's starting inputs with the game's own level writer:
//   kipo_fuzz_level_seeds <folder> [file.lev ...]
// Small levels made here, and any level files given (the level tool's output), each in both
// input forms of fuzz_level: content (first byte 1) and the packed file's raw bytes (byte 0).
#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/sys.h"
#include "level/levelfile.h"

namespace {

std::vector<unsigned char> raw_file(const std::string& name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

bool put_seed(const std::string& path, unsigned char form, const std::vector<unsigned char>& body) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputc(form, f);
    const bool ok = body.empty() || std::fwrite(body.data(), 1, body.size(), f) == body.size();
    return std::fclose(f) == 0 && ok;
}

// Both forms of the packed level file at `packed`.
bool seeds_of_file(const std::string& folder, const std::string& packed, const std::string& tag) {
    std::vector<unsigned char> content;
    std::string error;
    if (!read_packed_file(packed.c_str(), content, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return put_seed(folder + "/" + tag + "_content", 1, content) &&
           put_seed(folder + "/" + tag + "_packed", 0, raw_file(packed));
}

LEVEL_FILE small_level(int w, int h, int enemies) {
    LEVEL_FILE lev;
    lev.width = w;
    lev.height = h;
    lev.hero_x = 40;
    lev.hero_y = 200;
    lev.back.assign(size_t(w) * size_t(h), 0);
    lev.front.assign(size_t(w) * size_t(h), 0);
    for (int c = 0; c < w; ++c) lev.back_at(c, h - 1) = 1;
    if (w > 2) lev.back_at(w - 1, h - 2) = 222;  // closed exit
    if (w > 1) lev.back_at(1, 0) = 217;         // a gem
    for (int i = 0; i < enemies; ++i)
        lev.enemies.push_back({64 * i, 32, 2, -3, 30, 30, i % 4, 5, i & 1});
    lev.background = 9;
    lev.time = 60;
    lev.gems_needed = 1;
    lev.name = "Seed";
    return lev;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [file.lev ...]\n", argv[0]);
        return 2;
    }
    sys_init_headless();
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);

    LEVEL_FILE tiny = small_level(1, 1, 0);
    LEVEL_FILE few = small_level(4, 3, 2);
    few.name = "A name longer than thirty-one characters";
    few.name_rest = few.name.substr(level_name_max);
    few.name.resize(level_name_max);
    few.line_end = "\r\n";
    few.trailing = {'x', 0, 'y'};
    LEVEL_FILE open_end = small_level(3, 2, 1);
    open_end.line_end = "";  // the name ends with the file
    const struct {
        const char* tag;
        const LEVEL_FILE& lev;
    } made[] = {{"tiny", tiny}, {"few", few}, {"open_end", open_end}};
    bool ok = true;
    const std::string scratch = folder + "/scratch.lev";
    for (const auto& m : made) {
        ok &= write_level_file(scratch.c_str(), m.lev);
        ok &= seeds_of_file(folder, scratch, m.tag);
    }
    std::remove(scratch.c_str());
    for (int i = 2; i < argc; ++i) {
        std::string tag = argv[i];
        tag = tag.substr(tag.find_last_of('/') + 1);
        ok &= seeds_of_file(folder, argv[i], "tool_" + tag);
    }
    return ok ? 0 : 1;
}
