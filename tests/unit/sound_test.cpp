// The built sound data (data/sfx.dat) and the sound routines, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/startup.h"
#include "core/sys.h"
#include "sound/sound.h"

namespace {

constexpr long xm_type = DAT_ID('X', 'M', ' ', ' ');
constexpr int frames_per_second = 44100;

struct sound_data : ::testing::Test {
    static DATAFILE* dat;
    static DUH* duh;  // the tune as the game reads it from the raw object
    DATAFILE* saved_sfx = nullptr;
    DUH* saved_duh = nullptr;

    static void SetUpTestSuite() {
        sys_init_headless();
        dat = load_datafile("data/sfx.dat");
        duh = read_tune(dat, 14);
    }
    static void TearDownTestSuite() {
        if (duh) unload_duh(duh);
        duh = nullptr;
        if (dat) unload_datafile(dat);
        dat = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(dat, nullptr) << "data/sfx.dat missing in the game folder";
        saved_sfx = sfx;
        saved_duh = myduh;
        reset_sound_counts();
    }
    void TearDown() override {
        stop_music();
        sfx = saved_sfx;
        myduh = saved_duh;
    }
    static DUH* tune() { return duh; }
};
DATAFILE* sound_data::dat = nullptr;
DUH* sound_data::duh = nullptr;

int object_count(const DATAFILE* d) {
    int n = 0;
    while (d[n].type != DAT_END) ++n;
    return n;
}

// A mono sample's frames as -1..1 (the library keeps them unsigned).
std::vector<double> frames_of(const SAMPLE* s) {
    std::vector<double> v(s->len);
    for (unsigned long i = 0; i < s->len; ++i) {
        if (s->bits == 16)
            v[i] = (static_cast<const uint16_t*>(s->data)[i] - 32768) / 32768.0;
        else
            v[i] = (static_cast<const uint8_t*>(s->data)[i] - 128) / 128.0;
    }
    return v;
}

double rms_of(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x * x;
    return v.empty() ? 0 : std::sqrt(sum / v.size());
}

// Renders `seconds` of a module renderer to 16-bit stereo and gives its RMS (-1..1 scale);
// `rendered` receives the number of frames the renderer actually produced.
double render_rms(DUH_SIGRENDERER* r, double seconds, long* rendered = nullptr) {
    const long want = static_cast<long>(seconds * frames_per_second);
    std::vector<int16_t> buf(static_cast<size_t>(want) * 2);
    const long got = duh_render(r, 16, 0, 1.0f, 65536.0f / frames_per_second, want, buf.data());
    if (rendered) *rendered = got;
    double sum = 0;
    for (long i = 0; i < got * 2; ++i) sum += double(buf[i]) * buf[i];
    return got > 0 ? std::sqrt(sum / (got * 2)) / 32768.0 : 0.0;
}

int loops_seen = 0;
int count_and_stop(void*) {
    ++loops_seen;
    return 1;
}

}  // namespace

TEST_F(sound_data, holds_fourteen_samples_then_the_tune_in_order) {
    ASSERT_EQ(object_count(dat), 15);
    for (int i = 0; i < sound_effects; ++i) EXPECT_EQ(dat[i].type, DAT_SAMPLE) << "object " << i;
    EXPECT_EQ(dat[14].type, xm_type);
    EXPECT_NE(tune(), nullptr);
}

TEST_F(sound_data, effects_are_short_even_in_loudness_and_start_and_end_silent) {
    std::vector<double> rms(sound_effects);
    for (int i = 0; i < sound_effects; ++i) {
        const SAMPLE* s = static_cast<const SAMPLE*>(dat[i].dat);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->stereo, 0) << "effect " << i;
        const double seconds = double(s->len) / s->freq;
        EXPECT_GE(seconds, 0.1) << "effect " << i;
        EXPECT_LE(seconds, 1.0) << "effect " << i;
        const std::vector<double> v = frames_of(s);
        rms[i] = rms_of(v);
        // The first and last few frames: no click when the effect starts or ends.
        for (size_t k = 0; k < 8; ++k) {
            EXPECT_LT(std::fabs(v[k]), 0.02) << "effect " << i << " frame " << k;
            EXPECT_LT(std::fabs(v[v.size() - 1 - k]), 0.02) << "effect " << i << " from the end " << k;
        }
    }
    const auto [lo, hi] = std::minmax_element(rms.begin(), rms.end());
    EXPECT_GT(*lo, 0.05) << "an effect is nearly silent";
    EXPECT_LE(*hi / *lo, 2.0) << "loudest effect " << (hi - rms.begin()) << ", quietest " << (lo - rms.begin());
}

TEST_F(sound_data, tune_lasts_a_minute_before_it_repeats_and_plays_at_once) {
    ASSERT_NE(tune(), nullptr);
    EXPECT_GE(duh_get_length(tune()), 60L * 65536);

    DUH_SIGRENDERER* r = duh_start_sigrenderer(tune(), 0, 2, 0);
    ASSERT_NE(r, nullptr);
    const double first = render_rms(r, 3.0);
    EXPECT_GT(first, 0.02);  // audible within the first seconds
    duh_end_sigrenderer(r);
}

// The game's loop callback lets the tune play on past its end, through the seam, at full
// strength; a callback that answers nonzero would end it there instead.
TEST_F(sound_data, tune_plays_on_through_its_loop_with_the_games_callback) {
    const double length = duh_get_length(tune()) / 65536.0;

    DUH_SIGRENDERER* r = duh_start_sigrenderer(tune(), 0, 2, 0);
    ASSERT_NE(r, nullptr);
    DUMB_IT_SIGRENDERER* it = duh_get_it_sigrenderer(r);
    ASSERT_NE(it, nullptr);
    dumb_it_set_loop_callback(it, loop_callback, nullptr);
    render_rms(r, length - 1.0);
    long got = 0;
    const double seam = render_rms(r, 2.0, &got);  // the last second and the first after the loop
    EXPECT_EQ(got, 2L * frames_per_second);
    EXPECT_GT(seam, 0.02);
    const double after = render_rms(r, 4.0, &got);
    EXPECT_EQ(got, 4L * frames_per_second);
    EXPECT_GT(after, 0.02);
    duh_end_sigrenderer(r);

    loops_seen = 0;
    r = duh_start_sigrenderer(tune(), 0, 2, 0);
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(r), count_and_stop, nullptr);
    render_rms(r, length + 3.0, &got);
    EXPECT_EQ(loops_seen, 1);
    EXPECT_LT(got, static_cast<long>((length + 0.5) * frames_per_second));
    duh_end_sigrenderer(r);
}

TEST_F(sound_data, play_sound_counts_every_effect_and_ignores_unknown_numbers) {
    struct play {
        DATAFILE* data;
        int n;
        bool counted;
    };
    // Counted whether or not a sample can be played: headless there is no sound device,
    // and without the data file there is no sample at all.
    const play plays[] = {{dat, 12, true}, {dat, 12, true}, {dat, 0, true}, {nullptr, 13, true},
                          {dat, -1, false}, {dat, 14, false}, {nullptr, 1000, false}};
    int expected[sound_effects] = {};
    int last = -1;
    for (const play& p : plays) {
        sfx = p.data;
        play_sound(p.n);
        if (p.counted) {
            ++expected[p.n];
            last = p.n;
        }
        EXPECT_EQ(last_sound, last) << "after play_sound(" << p.n << ")";
    }
    for (int i = 0; i < sound_effects; ++i) EXPECT_EQ(sound_count[i], expected[i]) << "effect " << i;
}

TEST_F(sound_data, play_sound_never_reads_past_a_short_data_file) {
    DATAFILE three[4] = {dat[0], dat[1], dat[2], {}};
    three[3].type = DAT_END;
    sfx = three;
    play_sound(5);  // object 5 does not exist here: counted, nothing played
    EXPECT_EQ(sound_count[5], 1);
    EXPECT_EQ(last_sound, 5);
}

TEST_F(sound_data, stop_music_empties_every_handle_and_a_second_stop_is_harmless) {
    // Without a sound device init_dumb starts nothing, so start a player by hand.
    dp = al_start_duh(tune(), 2, 0, 1.0f, 4096, frames_per_second);
    ASSERT_NE(dp, nullptr);
    sr = al_duh_get_sigrenderer(dp);
    itsr = duh_get_it_sigrenderer(sr);
    poll_music();
    pause_music();
    resume_music();
    stop_music();
    EXPECT_EQ(dp, nullptr);
    EXPECT_EQ(sr, nullptr);
    EXPECT_EQ(itsr, nullptr);
    stop_music();
    poll_music();
    pause_music();
    resume_music();
    EXPECT_EQ(dp, nullptr);
}

TEST_F(sound_data, init_dumb_without_a_sound_device_leaves_the_player_empty) {
    ASSERT_TRUE(!digi_driver || digi_driver->id == DIGI_NONE) << "headless has no sound device";
    // A player still running from before is stopped first, not left streaming.
    dp = al_start_duh(tune(), 2, 0, 1.0f, 4096, frames_per_second);
    ASSERT_NE(dp, nullptr);
    for (DUH* m : {tune(), static_cast<DUH*>(nullptr)}) {
        myduh = m;
        init_dumb();
        EXPECT_EQ(dp, nullptr);
        EXPECT_EQ(sr, nullptr);
        EXPECT_EQ(itsr, nullptr);
        poll_music();  // play goes on without music
        pause_music();
        resume_music();
        stop_music();
    }
}

TEST_F(sound_data, a_tune_whose_header_dumb_cannot_play_is_no_music) {
    ASSERT_EQ(dat[14].type, xm_type);
    const auto* tune_bytes = static_cast<const unsigned char*>(dat[14].dat);
    const std::vector<unsigned char> good(tune_bytes, tune_bytes + dat[14].size);
    const struct {
        const char* what;
        size_t at;  // a little-endian 16-bit field of the header
        int value;
        long size;  // -1: whole
    } cases[] = {
        {"as built", 0, -1, -1},
        {"speed 0", 76, 0, -1},  // DUMB divides by it (a crash before this check)
        {"tempo 0", 78, 0, -1},
        {"speed 32", 76, 32, -1},
        {"no channels", 68, 0, -1},
        {"version 0x0103", 58, 0x0103, -1},
        {"cut inside the header", 0, -1, 100},
        {"no magic", 0, 'x', -1},
        {"an order naming no pattern", 80, 250, -1},
        {"the first pattern's header past the end", 336 + 2, 0x7fff, -1},
        {"cut in the middle", 0, -1, long(good.size() / 2)},
        {"the last sample a byte short", 0, -1, long(good.size() - 1)},  // DUMB would allocate it all
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> b = good;
        if (c.value >= 0) {
            b[c.at] = static_cast<unsigned char>(c.value);
            if (c.at && c.at != 80) b[c.at + 1] = static_cast<unsigned char>(c.value >> 8);
        }
        if (c.size >= 0) b.resize(size_t(c.size));
        DATAFILE fake[2] = {{b.data(), static_cast<int>(xm_type), long(b.size()), nullptr},
                            {nullptr, DAT_END, 0, nullptr}};
        DUH* t = read_tune(fake, 0);
        EXPECT_EQ(t != nullptr, std::string(c.what) == "as built") << c.what;
        if (t) unload_duh(t);
    }
    // Another kind, or no object at all: no music either.
    DATAFILE other[2] = {{const_cast<unsigned char*>(tune_bytes), DAT_DATA, dat[14].size, nullptr},
                         {nullptr, DAT_END, 0, nullptr}};
    EXPECT_EQ(read_tune(other, 0), nullptr);
    EXPECT_EQ(read_tune(other, 1), nullptr);
    EXPECT_EQ(read_tune(nullptr, 0), nullptr);
}
