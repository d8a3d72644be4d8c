// mkaudio OUTDIR: synthesises the game's sound effects (sfx_00.wav .. sfx_13.wav, in sfx
// object order) and its tune (tune.xm) into OUTDIR, and prints what it made.
#include <cstdio>
#include <exception>
#include <string>

#include "effects.h"
#include "tune.h"

// Exits with 2 on wrong usage, 1 when synthesis or a write fails, and 0 once every file is
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkaudio OUTDIR\n");
        return 2;
    }
    // The directory must already exist, since write_file opens files but creates no folders.
    const std::string dir = argv[1];
    try {
        const auto effects = synth::make_effects();
        for (size_t i = 0; i < effects.size(); ++i) {
            const synth::effect& e = effects[i];
            char name[32];
            // The index is padded to two digits, so effect 3 goes to "/sfx_03.wav"; the leading
            // slash joins it to dir.
            std::snprintf(name, sizeof name, "/sfx_%02zu.wav", i);
            if (!synth::write_file(dir + name, synth::wav16(e.samples, e.rate))) {
                std::fprintf(stderr, "mkaudio: cannot write %s%s\n", dir.c_str(), name);
                return 1;
            }
            // Heard time divides by 1.2 because playback is that much faster: 7938 samples last
            // 0.36 s at 22050 Hz but 0.30 s in the game.
            std::printf("sfx %2zu %-14s %5.3f s stored, %5.3f s heard, rms %.3f, peak %.3f\n", i,
                        e.name.c_str(), e.samples.size() / double(e.rate),
                        e.samples.size() / (e.rate * 1.2), synth::rms(e.samples), synth::peak(e.samples));
        }
        // The tune comes last, so a failure from here on leaves the finished WAV files in place.
        const xm::module m = make_tune();
        const auto bytes = xm::write(m);
        if (!synth::write_file(dir + "/tune.xm", bytes)) {
            std::fprintf(stderr, "mkaudio: cannot write %s/tune.xm\n", dir.c_str());
            return 1;
        }
        std::printf("tune: %d channels, %zu patterns, %zu orders (restart %d), %zu instruments, %zu bytes\n",
                    m.channels, m.patterns.size(), m.orders.size(), m.restart, m.instruments.size(),
                    bytes.size());
    } catch (const std::exception& ex) {
        // Also reached when make_effects finds its recipes out of order.
        std::fprintf(stderr, "mkaudio: %s\n", ex.what());
        return 1;
    }
    return 0;
}
