// game.ini: the six values, their defaults, and what a damaged or short file falls back to.
#include <cstdio>
#include <sys/stat.h>

#include "persist/atomic_file.h"
#include "persist_fixture.h"

namespace {

// Checks how the settings globals travel to and from game.ini. Most tests put known values into
// the globals or the file, call save_cfg or load_cfg, then compare the result with a struct of six
// expected values. Those globals are shared state, so tests fill them with stale values before a
// load to prove that loading overwrites them. Loading reports 0 even when it has to fall back to
// defaults, while a save that cannot write reports 1.
struct six {
    // The members follow the order of the values in the file, so a case row can list its file
    // content and its expected result in the same sequence.
    int32_t sound, music, left, right, jump, full;
};

void expect_settings(const six& want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(soundvolume, want.sound);
    EXPECT_EQ(musicvolume, want.music);
    EXPECT_EQ(p1_key.left, want.left);
    EXPECT_EQ(p1_key.right, want.right);
    EXPECT_EQ(p1_key.jump, want.jump);
    EXPECT_EQ(fullscreen, want.full);
    // The gain is not stored in the file. It has to be worked out again from the music volume on
    // every load, so a stale gain fails here.
    EXPECT_FLOAT_EQ(mvolume, mvolume_for(want.music));
}

const six defaults{153, 102, KEY_LEFT, KEY_RIGHT, KEY_ALT, -1};

using settings_test = persist_dir;

}  // namespace

TEST_F(settings_test, missing_file_gives_the_first_run_defaults) {
    // Start from values that differ from every default, so each one is seen to be set.
    soundvolume = 0;
    musicvolume = 255;
    mvolume = 1.5f;
    p1_key = {1, 2, 3};
    fullscreen = 0;
    EXPECT_EQ(load_cfg(), 0);
    expect_settings(defaults, "no game.ini");
    // expect_settings compares the gain with mvolume_for itself, so this literal pins the number
    // independently: 102 / 170 = 0.6.
    EXPECT_FLOAT_EQ(mvolume, 0.6f);
    EXPECT_EQ(KEY_ALT, 119);  // this library's numbering, not the old table's 107
}

TEST_F(settings_test, music_gain_is_the_volume_over_170_for_steps_and_for_values_between) {
    const struct {
        int32_t volume;
        float gain;
    } cases[] = {{255, 1.5f}, {204, 1.2f}, {153, 0.9f}, {102, 0.6f}, {51, 0.3f}, {0, 0.0f},
                 {100, 100 / 170.0f}, {254, 254 / 170.0f}, {256, 1.5f}, {-51, 0.0f}};
    // Out-of-range volumes are clamped before the division: 256 gives the same 1.5 as 255, and -51
    // gives 0.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(mvolume_for(c.volume), c.gain) << c.volume;
}

TEST_F(settings_test, round_trip_writes_exactly_the_six_values_in_force) {
    soundvolume = 51;
    musicvolume = 204;
    p1_key = {KEY_A, KEY_D, KEY_SPACE};
    fullscreen = 0;
    ASSERT_EQ(save_cfg(), 0);

    // The layout: 24 bytes unpacked, little-endian int32 in file order, as pack_igetl reads them.
    EXPECT_EQ(unpacked("game.ini"), le32s({51, 204, KEY_A, KEY_D, KEY_SPACE, 0}));
    PACKFILE* f = pack_fopen("game.ini", F_READ_PACKED);
    ASSERT_NE(f, nullptr);
    const int32_t want[6] = {51, 204, KEY_A, KEY_D, KEY_SPACE, 0};
    for (int32_t w : want) EXPECT_EQ(pack_igetl(f), w);
    // End of file right after the sixth value shows that nothing is written behind the 24 bytes.
    EXPECT_EQ(pack_getc(f), EOF);
    pack_fclose(f);
    // On disk it is a packed file of the library, not the plain bytes.
    FILE* raw = std::fopen("game.ini", "rb");
    ASSERT_NE(raw, nullptr);
    char magic[4] = {};
    EXPECT_EQ(std::fread(magic, 1, 4, raw), 4u);
    std::fclose(raw);
    // The four bytes have no terminator, so the string is built with an explicit length.
    EXPECT_EQ(std::string(magic, 4), "slh!");
    EXPECT_FALSE(std::filesystem::exists("game.ini.tmp"));

    // Puts other values in force first, otherwise the read-back would pass on what the globals
    // still held from before the save.
    set_default_settings();
    ASSERT_EQ(load_cfg(), 0);
    expect_settings({51, 204, KEY_A, KEY_D, KEY_SPACE, 0}, "read back");
}

TEST_F(settings_test, the_library_pack_tool_unpacks_the_file) {
    const char* tool = "/usr/bin/pack";
    if (access(tool, X_OK) != 0) GTEST_SKIP() << "no pack tool";
    p1_key = {KEY_Z, KEY_X, KEY_UP};
    ASSERT_EQ(save_cfg(), 0);
    ASSERT_EQ(std::system("/usr/bin/pack u game.ini plain.bin > /dev/null 2>&1"), 0);
    FILE* f = std::fopen("plain.bin", "rb");
    ASSERT_NE(f, nullptr);
    // The buffer is larger than the 24 bytes expected, so surplus output would show up as a longer
    // vector instead of being cut off.
    std::vector<unsigned char> bytes(64);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    // Only the keys are set in this test; 153, 102 and -1 are the defaults already in force when
    // it starts.
    EXPECT_EQ(bytes, le32s({153, 102, KEY_Z, KEY_X, KEY_UP, -1}));
}

// Each value is judged alone: volumes are kept from 0 to 255, keys from 1 to KEY_MAX - 1, and
// fullscreen whatever it holds. A rejected value takes its own default and leaves its neighbours
// as read.
TEST_F(settings_test, unusable_or_missing_values_fall_back_one_by_one) {
    const struct {
        const char* what;
        std::vector<int32_t> values;  // file content
        size_t bytes;                 // how much of it the file holds
        six want;
    } cases[] = {
        {"all kept", {0, 255, 1, KEY_MAX - 1, KEY_SPACE, 0}, 24, {0, 255, 1, KEY_MAX - 1, KEY_SPACE, 0}},
        {"music 100 kept, gain 0", {153, 100, 82, 83, 119, -1}, 24, {153, 100, 82, 83, 119, -1}},
        {"odd effect volume kept", {7, 102, 82, 83, 119, -1}, 24, {7, 102, 82, 83, 119, -1}},
        {"fullscreen 5 kept", {153, 102, 82, 83, 119, 5}, 24, {153, 102, 82, 83, 119, 5}},
        {"volumes above 255", {256, 1000, 82, 83, 119, 0}, 24, {153, 102, 82, 83, 119, 0}},
        {"volumes below 0", {-1, -51, 82, 83, 119, 0}, 24, {153, 102, 82, 83, 119, 0}},
        {"key 0", {153, 102, 0, 83, 119, 0}, 24, {153, 102, KEY_LEFT, 83, 119, 0}},
        {"key KEY_MAX", {153, 102, 82, KEY_MAX, 119, 0}, 24, {153, 102, 82, KEY_RIGHT, 119, 0}},
        {"negative key", {153, 102, 82, 83, -1, 0}, 24, {153, 102, 82, 83, KEY_ALT, 0}},
        {"huge key", {153, 102, INT32_MAX, INT32_MIN, 1 << 20, 0}, 24, {153, 102, KEY_LEFT, KEY_RIGHT, KEY_ALT, 0}},
        {"empty file", {}, 0, defaults},
        {"two values and a half", {0, 51, KEY_A, KEY_B, KEY_C, 0}, 10, {0, 51, KEY_LEFT, KEY_RIGHT, KEY_ALT, -1}},
        {"last value cut", {0, 51, KEY_A, KEY_B, KEY_C, 0}, 23, {0, 51, KEY_A, KEY_B, KEY_C, -1}},
        {"longer file", {0, 51, KEY_A, KEY_B, KEY_C, 0, 99, 99}, 32, {0, 51, KEY_A, KEY_B, KEY_C, 0}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        for (int32_t v : c.values) {
            auto one = le32s({v});
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        // Cuts the content at a byte, not at a value. With 10 bytes, two values are whole and the
        // third has only 2 of its 4 bytes, so it and all later ones take defaults; with 23 only
        // the last is lost.
        bytes.resize(c.bytes);
        put_packed_file("game.ini", bytes);
        soundvolume = musicvolume = 1;  // stale values must not survive
        p1_key = {2, 2, 2};
        fullscreen = 3;
        EXPECT_EQ(load_cfg(), 0);
        expect_settings(c.want, c.what);
    }
}

TEST_F(settings_test, a_file_that_is_not_packed_gives_the_defaults) {
    // The packed layer refuses a plain file; the first run's settings are used instead.
    FILE* f = std::fopen("game.ini", "wb");
    ASSERT_NE(f, nullptr);
    // These values would all be accepted from a packed file, so getting the defaults shows that
    // the container was refused, not the numbers.
    const auto bytes = le32s({0, 51, KEY_A, KEY_B, KEY_C, 0});
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    soundvolume = 1;
    EXPECT_EQ(load_cfg(), 0);
    expect_settings(defaults, "plain file");
}

TEST_F(settings_test, a_failed_write_keeps_the_old_file) {
    ASSERT_EQ(save_cfg(), 0);
    const auto before = unpacked("game.ini");
    // Root ignores folder permissions, so the write is made to fail as on a full disk.
    soundvolume = 0;
    {
        // The object lives only to the closing brace, so the old file is read back after the
        // shortage has ended.
        const no_room_for_files full;
        EXPECT_EQ(save_cfg(), 1);
    }
    EXPECT_EQ(unpacked("game.ini"), before);
}
