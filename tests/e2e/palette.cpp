// Prints the game palette (def.dat object 6) as 256 lines of 6-bit "r g b", so that the
// end-to-end tests know which screen colour a palette index shows as.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kipo_e2e_palette data/def.dat\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    DATAFILE* def = load_datafile(argv[1]);
    if (!def) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    for (int i = 0; i <= 6; ++i)
        if (def[i].type == DAT_END) {
            std::fprintf(stderr, "%s has no object 6\n", argv[1]);
            return 1;
        }
    const RGB* pal = static_cast<const RGB*>(def[6].dat);
    for (int i = 0; i < PAL_SIZE; ++i) std::printf("%d %d %d\n", pal[i].r, pal[i].g, pal[i].b);
    unload_datafile(def);
    return 0;
}
END_OF_MAIN()
