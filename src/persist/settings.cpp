// game.ini: effect volume, music volume, the three game keys and the screen mode, as six
// little-endian int32 in a packed file (the layout pack_iputl writes and pack_igetl reads).
#include "persist/settings.h"

#include <allegro.h>

#include "core/paths.h"
#include "core/state.h"
#include "persist/atomic_file.h"

int32_t soundvolume = default_soundvolume;
int32_t musicvolume = default_musicvolume;
float mvolume = 0.6f;
int32_t fullscreen = default_fullscreen;

namespace {

// One field of the file: where it lives and what counts as usable.
struct setting_field {
    int32_t* value;
    int32_t fallback;
    int32_t low, high;  // inclusive
};

constexpr int32_t any_low = INT32_MIN, any_high = INT32_MAX;

// File order. Key codes index key[], so only codes inside the key table are kept.
const setting_field fields[6] = {
    {&soundvolume, default_soundvolume, 0, 255},
    {&musicvolume, default_musicvolume, 0, 255},
    {&p1_key.left, KEY_LEFT, 1, KEY_MAX - 1},
    {&p1_key.right, KEY_RIGHT, 1, KEY_MAX - 1},
    {&p1_key.jump, KEY_ALT, 1, KEY_MAX - 1},
    {&fullscreen, default_fullscreen, any_low, any_high},
};

}  // namespace

float mvolume_for(int32_t v) {
    // The steps of 51 give 0.3 each (255: 1.5). A volume off the steps that game.ini keeps gets
    // its share too, so that a tune the menu made audible is not silent after a restart.
    const int32_t in_range = v < 0 ? 0 : v > 255 ? 255 : v;
    return static_cast<float>(in_range) / 170.0f;
}

void set_default_settings() {
    for (const auto& f : fields) *f.value = f.fallback;
    mvolume = mvolume_for(musicvolume);
}

void settings_to_bytes(unsigned char (&out)[settings_bytes]) {
    for (int i = 0; i < 6; ++i) put_le32(out + 4 * i, *fields[i].value);
}

void settings_from_bytes(const unsigned char* in, size_t size) {
    for (size_t i = 0; i < 6; ++i) {
        const setting_field& f = fields[i];
        int32_t v = f.fallback;
        if (size >= 4 * (i + 1)) v = get_le32(in + 4 * i);
        *f.value = (v < f.low || v > f.high) ? f.fallback : v;
    }
    mvolume = mvolume_for(musicvolume);
}

int load_cfg() {
    unsigned char bytes[settings_bytes];
    const long got = read_packed(config_file(settings_file).c_str(), bytes, sizeof bytes);
    if (got < 0) {
        set_default_settings();
        return 0;
    }
    settings_from_bytes(bytes, static_cast<size_t>(got));
    return 0;
}

int save_cfg() {
    unsigned char bytes[settings_bytes];
    settings_to_bytes(bytes);
    return write_packed_atomic(config_file(settings_file).c_str(), bytes, sizeof bytes) ? 0 : 1;
}
