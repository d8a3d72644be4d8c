// mkart: draws every picture of the game into 8-bit BMP files with the game palette, for the
// build to pack into tiles.dat, player.dat and def.dat with Allegro's dat tool.
//   mkart <output folder>   writes tiles/tNNN.bmp, player/pNN.bmp, def/dNN.bmp
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "art.h"
#include "paint.h"

namespace {

PALETTE pal;

bool save(BITMAP* b, const std::string& path) {
    bool ok = b && save_bitmap(path.c_str(), b, pal) == 0;
    if (!ok) std::fprintf(stderr, "mkart: cannot write %s\n", path.c_str());
    if (b) destroy_bitmap(b);
    return ok;
}

std::string num(int n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mkart <output folder> [--preview]\n");
        return 2;
    }
    // No timer: the art tool only needs memory bitmaps and the image writers.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "mkart: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    art::make_palette(pal);
    set_palette_range(pal, 0, 255, FALSE);

    std::string out = argv[1];
    for (const char* sub : {"", "/tiles", "/player", "/def"}) mkdir((out + sub).c_str(), 0755);

    bool ok = true;
    for (int id = 0; id < 224; id++) ok &= save(art::draw_tile(id), out + "/tiles/t" + num(id, 3) + ".bmp");
    for (int n = 0; n < 10; n++) ok &= save(art::draw_actor(n), out + "/player/p" + num(n, 2) + ".bmp");
    for (int n = 0; n < art::def_objects; n++) {
        BITMAP* b = nullptr;
        if (n == 4) b = art::draw_font_sheet();
        else if (n == 6) {  // the palette object is grabbed from a swatch of all 256 colours
            b = art::canvas(16, 16);
            for (int i = 0; i < 256; i++) art::put(b, i % 16, i / 16, i);
        } else if (n >= 9) b = art::draw_backdrop(n);
        else b = art::draw_def(n);
        ok &= save(b, out + "/def/d" + num(n, 2) + ".bmp");
    }
    if (argc == 3 && std::string(argv[2]) == "--preview") art::write_previews(out, pal);
    return ok ? 0 : 1;
}
