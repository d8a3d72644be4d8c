// Data files through the check that runs before the library's reader. A file the check
// accepts must load, and every object of it must be usable as the game would use its kind:
// pictures and sprites drawn, fonts written with, samples read to their end, palettes set,
// a tune read by DUMB. A refusal must say why.
//
// Input: the raw bytes of the file.
#include <allegro.h>
#include <aldumb.h>

#include <cstdio>
#include <string>

#include "core/datacheck.h"
#include "fuzz_common.h"
#include "sound/sound.h"

namespace {

BITMAP* canvas = nullptr;

void use_objects(const DATAFILE* d, int depth) {
    for (int i = 0; d[i].type != DAT_END; ++i) {
        const DATAFILE& o = d[i];
        if (!o.dat) fuzz_fail("loaded object without data");
        switch (o.type) {
        case DAT_FILE: use_objects(static_cast<const DATAFILE*>(o.dat), depth + 1); break;
        case DAT_BITMAP: {
            BITMAP* b = static_cast<BITMAP*>(o.dat);
            for (int x : {0, -b->w / 2, 30}) draw_sprite(canvas, b, x, x / 2);
            blit(b, canvas, 0, 0, 0, 0, b->w, b->h);
            break;
        }
        case DAT_RLE_SPRITE: {
            RLE_SPRITE* s = static_cast<RLE_SPRITE*>(o.dat);
            for (int x : {0, -s->w / 2, 50, -3}) draw_rle_sprite(canvas, s, x, -x);
            break;
        }
        case DAT_FONT: {
            FONT* f = static_cast<FONT*>(o.dat);
            textout_ex(canvas, f, "Kipo 0123 ~", 1, 1, 15, -1);
            textout_ex(canvas, f, "\x7f\x01", -5, 40, 15, 0);
            if (text_length(f, "Kipo") < 0 || text_height(f) < 0) fuzz_fail("font measures below 0");
            break;
        }
        case DAT_SAMPLE: {
            const SAMPLE* s = static_cast<const SAMPLE*>(o.dat);
            const unsigned long frames = s->len * (s->stereo ? 2 : 1);
            volatile unsigned char last = 0;
            if (frames) last = static_cast<const unsigned char*>(s->data)[frames * (s->bits / 8) - 1];
            (void)last;
            break;
        }
        case DAT_PALETTE: set_palette(static_cast<const RGB*>(o.dat)); break;
        default:
            if (o.type == DAT_ID('X', 'M', ' ', ' ')) {
                if (DUH* duh = read_tune(d, i)) {
                    duh_get_length(duh);
                    unload_duh(duh);
                }
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start();
    canvas = create_bitmap(64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    const bool ok = datafile_bytes_ok(data, size, &why);
    if (!ok) {
        if (why.empty()) fuzz_fail("refusal without a reason");
        return 0;
    }
    // A plain file uses its bytes exactly: one byte less is always a cut file.
    if (size > 4 && data[3] == '.' && datafile_bytes_ok(data, size - 1)) fuzz_fail("a cut plain file passed");
    FILE* f = std::fopen("fuzz.dat", "wb");
    if (!f) fuzz_fail("raw write failed");
    if (std::fwrite(data, 1, size, f) != size) fuzz_fail("raw write short");
    std::fclose(f);
    DATAFILE* d = load_checked_datafile("fuzz.dat");
    if (!d) fuzz_fail("a checked file did not load");
    use_objects(d, 0);
    unload_datafile(d);
    return 0;
}
