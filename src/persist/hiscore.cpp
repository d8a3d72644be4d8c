// The seven best scores: the table and its file hisc.dat.
#include "persist/hiscore.h"

#include <cstring>

#include "core/files.h"
#include "core/paths.h"
#include "core/state.h"
#include "core/sys.h"
#include "persist/atomic_file.h"

namespace {

constexpr HIGHSCORE_ENTRY default_rows[highscore_rows] = {
    {"Quorvel", 100, 110, 700, 9}, {"Quorvel", 100, 145, 600, 7}, {"Quorvel", 100, 180, 500, 5},
    {"Quorvel", 100, 215, 400, 4}, {"Quorvel", 100, 250, 300, 3}, {"Quorvel", 100, 285, 200, 2},
    {"Quorvel", 100, 320, 100, 1},
};

void copy_name(char (&dst)[80], const char* src) {
    std::strncpy(dst, src, sizeof dst - 1);
    dst[sizeof dst - 1] = 0;
}

}  // namespace

HIGHSCORE_ENTRY highscore[highscore_rows] = {
    default_rows[0], default_rows[1], default_rows[2], default_rows[3],
    default_rows[4], default_rows[5], default_rows[6],
};

void set_default_highscore() {
    for (int i = 0; i < highscore_rows; ++i) highscore[i] = default_rows[i];
}

void highscore_to_bytes(unsigned char (&out)[highscore_bytes]) {
    for (int i = 0; i < highscore_rows; ++i) {
        unsigned char* row = out + i * highscore_row_bytes;
        std::memcpy(row, highscore[i].name, 80);
        put_le32(row + 80, highscore[i].x);
        put_le32(row + 84, highscore[i].y);
        put_le32(row + 88, highscore[i].points);
        put_le32(row + 92, highscore[i].level);
    }
}

void highscore_from_bytes(const unsigned char (&in)[highscore_bytes]) {
    for (int i = 0; i < highscore_rows; ++i) {
        const unsigned char* row = in + i * highscore_row_bytes;
        std::memcpy(highscore[i].name, row, 80);
        // A damaged file may hold a name without its terminator; never let it run on.
        highscore[i].name[79] = 0;
        highscore[i].x = get_le32(row + 80);
        highscore[i].y = get_le32(row + 84);
        highscore[i].points = get_le32(row + 88);
        highscore[i].level = get_le32(row + 92);
    }
}

int load_highscore() {
    // Anything but a regular file (a FIFO, a folder) counts as no table at all.
    if (!is_regular_file(highscore_file)) return 0;
    // A short file replaces only what it holds: start from the table as it is.
    unsigned char bytes[highscore_bytes];
    highscore_to_bytes(bytes);
    if (read_packed(user_file(highscore_file).c_str(), bytes, sizeof bytes) < 0) {
        // Said once; then the file goes aside, kept for whoever wants it back, and the game
        // starts with the first-run table instead of refusing every start.
        sys_message("Could not load highscore file");
        move_aside(user_file(highscore_file).c_str());
        set_default_highscore();
        return 0;
    }
    highscore_from_bytes(bytes);
    return 0;
}

int write_highscore() {
    unsigned char bytes[highscore_bytes];
    highscore_to_bytes(bytes);
    if (!write_packed_atomic(user_file(highscore_file).c_str(), bytes, sizeof bytes)) {
        sys_message("Could not save highscore file");
        return -1;
    }
    return 0;
}

int highscore_place(int32_t score) {
    for (int i = 0; i < highscore_rows; ++i)
        if (highscore[i].points < score) return i;
    return -1;
}

void insert_highscore(int place, const char* name, int32_t points, int32_t level) {
    if (place < 0 || place >= highscore_rows) return;
    for (int i = highscore_rows - 1; i > place; --i) {
        std::memcpy(highscore[i].name, highscore[i - 1].name, sizeof highscore[i].name);
        highscore[i].points = highscore[i - 1].points;
        highscore[i].level = highscore[i - 1].level;
    }
    copy_name(highscore[place].name, name);
    highscore[place].points = points;
    highscore[place].level = level;
}
