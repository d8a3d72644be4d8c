// game.ini through the real loader: whatever the file holds, the settings stay usable.
#include <allegro.h>

#include <cstring>

#include "core/state.h"
#include "fuzz_common.h"
#include "persist/settings.h"

namespace {

bool usable_key(int32_t k) { return k >= 1 && k < KEY_MAX; }

void check_usable() {
    if (soundvolume < 0 || soundvolume > 255) fuzz_fail("effect volume out of range");
    if (musicvolume < 0 || musicvolume > 255) fuzz_fail("music volume out of range");
    if (!usable_key(p1_key.left) || !usable_key(p1_key.right) || !usable_key(p1_key.jump))
        fuzz_fail("key code outside the key table");
    if (mvolume != mvolume_for(musicvolume)) fuzz_fail("music gain does not follow the volume");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_put_file(settings_file, data, size);
    // Values left from the previous input must not leak into this one.
    soundvolume = musicvolume = -7;
    p1_key = {-1, KEY_MAX, 1 << 30};
    if (load_cfg() != 0) fuzz_fail("load_cfg did not return 0");
    check_usable();
    // What was loaded writes and reads back unchanged.
    unsigned char first[settings_bytes], second[settings_bytes];
    settings_to_bytes(first);
    if (save_cfg() != 0) fuzz_fail("save_cfg failed");
    set_default_settings();
    load_cfg();
    settings_to_bytes(second);
    if (std::memcmp(first, second, sizeof first) != 0) fuzz_fail("settings do not survive a round trip");
    return 0;
}
