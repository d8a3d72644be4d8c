// The three saved games of the save room and their file save.dat.
#include "persist/savegame.h"

#include <cstring>

#include "core/paths.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/atomic_file.h"

SAVE_SLOT save_slot[save_slots];

const SAVE_POINT save_points[3] = {
    {150, 113, 168, 125, 151, 199, 114, 159},
    {278, 273, 296, 285, 279, 327, 274, 319},
    {490, 177, 508, 189, 491, 539, 178, 223},
};

int save_point_at(int64_t x, int64_t y) {
    for (int i = 0; i < 3; ++i) {
        const SAVE_POINT& p = save_points[i];
        if (x >= p.x1 && x <= p.x2 && y >= p.y1 && y <= p.y2) return i + 1;
    }
    return 0;
}

int save_point_under_hero() {
    return save_point_at(int64_t(player1.x) + 16, int64_t(player1.y) + 20);
}

void save_slots_to_bytes(unsigned char (&out)[save_bytes]) {
    std::memset(out, 0, sizeof out);
    for (int i = 0; i < save_slots; ++i) {
        unsigned char* r = out + i * save_record_bytes;
        put_le16(r, save_slot[i].used);
        put_le16(r + 2, save_slot[i].energy);
        put_le32(r + 4, save_slot[i].lives);
        put_le32(r + 8, save_slot[i].score);
        put_le32(r + 12, save_slot[i].level);
    }
}

void save_slots_from_bytes(const unsigned char (&in)[save_bytes]) {
    for (int i = 0; i < save_slots; ++i) {
        const unsigned char* r = in + i * save_record_bytes;
        save_slot[i].used = get_le16(r);
        save_slot[i].energy = get_le16(r + 2);
        save_slot[i].lives = get_le32(r + 4);
        save_slot[i].score = get_le32(r + 8);
        save_slot[i].level = get_le32(r + 12);
    }
}

int load_game() {
    // A short file replaces only what it holds.
    unsigned char bytes[save_bytes];
    save_slots_to_bytes(bytes);
    if (read_packed(user_file(save_file).c_str(), bytes, sizeof bytes) < 0) return 1;
    save_slots_from_bytes(bytes);
    return 0;
}

int save_game(int level) {
    if (const int point = save_point_under_hero()) {
        player1.save_tokens = 0;
        save_slot[point - 1] = {1, static_cast<int16_t>(player1.energy), player1.lives, player1.score,
                                level};
    }
    // Written in both cases, so the file always matches the table in memory.
    unsigned char bytes[save_bytes];
    save_slots_to_bytes(bytes);
    const std::string path = user_file(save_file);
    // S held beside a save point asks again on every tick: a file that holds these bytes
    // already is left alone rather than rewritten and synced 200 times a second.
    unsigned char on_disk[save_bytes + 1];
    if (read_packed(path.c_str(), on_disk, sizeof on_disk) == long(save_bytes) &&
        std::memcmp(on_disk, bytes, save_bytes) == 0)
        return 0;
    if (!write_packed_atomic(path.c_str(), bytes, sizeof bytes)) {
        sys_message("Could not save game");
        return 1;
    }
    return 0;
}

int get_save(int point) {
    if (point < 1 || point > 3) return 0;
    return save_slot[point - 1].level;
}
