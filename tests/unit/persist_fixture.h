// Shared set-up of the persistence tests: the library started headless once, and every test
// in a fresh temporary folder, so that game.ini, hisc.dat and save.dat never touch the game's.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common_fixture.h"
#include "core/state.h"
#include "core/sys.h"
#include "screens/scores.h"
#include "persist/savegame.h"
#include "persist/settings.h"

// Bytes of a file as the packed layer unpacks them; empty when it cannot be opened.
inline std::vector<unsigned char> unpacked(const char* path) {
    std::vector<unsigned char> out;
    PACKFILE* f = pack_fopen(path, F_READ_PACKED);
    if (!f) return out;
    int c;
    while ((c = pack_getc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    pack_fclose(f);
    return out;
}

// A packed file written straight through the library, independent of the game's writer.
inline void put_packed_file(const char* path, const std::vector<unsigned char>& bytes) {
    PACKFILE* f = pack_fopen(path, F_WRITE_PACKED);
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) pack_fwrite(bytes.data(), static_cast<long>(bytes.size()), f);
    ASSERT_EQ(pack_fclose(f), 0);
}

inline std::vector<unsigned char> le32s(std::initializer_list<int32_t> values) {
    std::vector<unsigned char> out;
    for (int32_t v : values)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * b)));
    return out;
}

class persist_dir : public ::testing::Test {
protected:
    void SetUp() override {
        sys_init_headless();
        folder.emplace();
        reset_state();
    }
    void TearDown() override {
        reset_state();
        folder.reset();
    }
    static void reset_state() {
        set_default_settings();
        set_default_highscore();
        std::memset(save_slot, 0, sizeof save_slot);
        sys_input_hook = nullptr;
        sys_last_message[0] = 0;
    }
    std::optional<temp_folder> folder;
};
