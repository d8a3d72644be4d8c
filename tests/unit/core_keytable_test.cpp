// The key table through the window system's key repeat: a key a rule released stays released
// until it is really let go and pressed again. The events are fed as the library's low-level
// keyboard hook reports them, after the library has set or cleared the entry itself.
#include <gtest/gtest.h>

#include <vector>

#include "common_fixture.h"
#include "core/keytable.h"

namespace {

struct event {
    long long at_us;
    bool press;
};

// The library's part of one event (its entry set on a press, cleared on a release), then
// the hook's.
void deliver(int scancode, const event& e) {
    key[scancode] = e.press ? -1 : 0;
    key_event(scancode | (e.press ? 0 : 0x80), e.at_us);
}

}  // namespace

TEST(core_keytable, a_released_key_stays_released_through_repeats_until_let_go) {
    sys_init_headless();
    const long long t0 = 10'000'000;
    const struct {
        const char* name;
        bool released_while_down;  // a rule released the key after its first press
        std::vector<event> later;   // what the keyboard sends afterwards
        bool held;                  // the entry at the end
    } cases[] = {
        {"held, never released by a rule: repeats keep it set", false,
         {{t0 + 500'000, false}, {t0 + 500'000, true}, {t0 + 530'000, false}, {t0 + 530'000, true}}, true},
        {"X11 repeat pairs at one moment are not a new press", true,
         {{t0 + 500'000, false}, {t0 + 500'000, true}, {t0 + 530'000, false}, {t0 + 530'100, true}}, false},
        {"a pair a little under the gap apart is a repeat", true,
         {{t0 + 500'000, false}, {t0 + 500'000 + key_repeat_gap_us - 1, true}}, false},
        {"presses without releases (detectable repeat) are repeats", true,
         {{t0 + 500'000, true}, {t0 + 530'000, true}}, false},
        {"seen down, let go unseen (focus away) and pressed 2 s later is a new press", true,
         {{t0 + 2'000'000, true}}, true},
        {"let go and pressed again 60 ms later is a new press", true,
         {{t0 + 500'000, false}, {t0 + 560'000, true}}, true},
        {"a new press after repeats is a new press", true,
         {{t0 + 500'000, false}, {t0 + 500'000, true}, {t0 + 700'000, false}, {t0 + 780'000, true}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key_watch_reset();
        deliver(KEY_W, {t0, true});
        ASSERT_TRUE(key_held(KEY_W));
        if (c.released_while_down) key_release(KEY_W);
        for (const event& e : c.later) deliver(KEY_W, e);
        EXPECT_EQ(key_held(KEY_W), c.held);
    }
}

TEST(core_keytable, a_key_released_while_up_takes_its_next_press) {
    sys_init_headless();
    key_watch_reset();
    key_release(KEY_ENTER);  // a screen clears an entry that nothing holds
    deliver(KEY_ENTER, {5'000'000, true});
    EXPECT_TRUE(key_held(KEY_ENTER));
    // Let go and pressed again within the gap (a key that was never released by a rule).
    key_release(KEY_ENTER);
    deliver(KEY_ENTER, {5'100'000, false});
    deliver(KEY_ENTER, {5'200'000, true});
    EXPECT_TRUE(key_held(KEY_ENTER));
}

TEST(core_keytable, without_the_watch_a_release_only_clears_the_entry) {
    // The rules' own behaviour, as the tests and tools drive them: a key set again after a
    // release reads as held at once.
    sys_init_headless();
    key[KEY_PRTSCR] = 1;
    key_release(KEY_PRTSCR);
    EXPECT_FALSE(key_held(KEY_PRTSCR));
    key[KEY_PRTSCR] = 1;
    EXPECT_TRUE(key_held(KEY_PRTSCR));
    key_release(-1);
    key_release(KEY_MAX);  // outside the table: ignored
    EXPECT_FALSE(key_held(KEY_MAX));
}
