// hisc.dat through the real loader: names stay terminated and the table stays writable.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "fuzz_common.h"
#include "core/sys.h"
#include "persist/hiscore.h"

namespace {

void check_names() {
    for (const auto& row : highscore)
        if (!std::memchr(row.name, 0, sizeof row.name)) fuzz_fail("name without terminator");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(highscore_file, data, size);
    set_default_highscore();
    sys_last_message[0] = 0;
    const bool was_file = access(highscore_file, F_OK) == 0;
    const int result = load_highscore();
    if (result != 0) fuzz_fail("load_highscore result");
    // A file that could not be read is said once and moved aside with its bytes.
    if (sys_last_message[0]) {
        if (!was_file || access(highscore_file, F_OK) == 0 || access("hisc.dat.bad", F_OK) != 0)
            fuzz_fail("unreadable file not moved aside");
        std::remove("hisc.dat.bad");
    }
    check_names();
    // A new entry on the loaded table, written and read back unchanged.
    const int place = highscore_place(highscore[3].points);
    if (place < -1 || place > 6) fuzz_fail("place outside the table");
    if (place >= 0) insert_highscore(place, "fuzz", highscore[3].points, 1);
    check_names();
    unsigned char first[highscore_bytes], second[highscore_bytes];
    highscore_to_bytes(first);
    if (write_highscore() != 0) fuzz_fail("write_highscore failed");
    set_default_highscore();
    if (load_highscore() != 0) fuzz_fail("written table not readable");
    highscore_to_bytes(second);
    if (std::memcmp(first, second, sizeof first) != 0) fuzz_fail("table does not survive a round trip");
    return 0;
}
