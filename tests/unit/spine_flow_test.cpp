// Virtual time, the transfers through the one dispatcher, the frame of play and the pause
// that a lost window focus opens.
#include <allegro.h>

#include <set>
#include <vector>

#include "render/scene.h"
#include "sound/sound.h"
#include "spine_fixture.h"

// The hook runs before the counter in each 5 ms step, so it sees the count before that step is
// added: three steps record 0, 1, 2 and leave cycles at 3.
TEST(spine_time, each_five_ms_runs_the_input_hook_then_the_tick_counter) {
    spine_level();
    // Static because a hook is a plain function pointer, and a lambda can only become one without
    // captures. Being static, it outlives a run of the test, hence the clear.
    static std::vector<int> seen;
    seen.clear();
    sys_input_hook = [] { seen.push_back(cycles); };
    cycles = 0;
    sys_advance_ticks(3);
    EXPECT_EQ(cycles, 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The hook is a global, so a test that left it set would have it run in the tests after it.
    sys_input_hook = nullptr;
}

TEST(spine_time, rest_and_idle_advance_virtual_time_to_the_millisecond) {
    spine_level();
    cycles = 0;
    // Remainders carry over. From a 5 ms boundary the rests add up to 6, 12, 15 and 17 ms, which
    // hold 1, 2, 3 and 3 whole ticks; rounding each rest on its own would give other counts.
    sys_rest(6);
    sys_rest(6);
    EXPECT_EQ(cycles, 2) << "12 ms hold two whole ticks";
    sys_rest(3);
    EXPECT_EQ(cycles, 3);
    sys_rest(2);
    EXPECT_EQ(cycles, 3);
    sys_idle();  // to the next 5 ms boundary: 17 -> 20
    EXPECT_EQ(cycles, 4);
    sys_idle();
    EXPECT_EQ(cycles, 5);
    // The two idles ended at 25 ms; 3 more reach 28 without a tick, and 2 more reach 30, the
    // sixth.
    sys_wait_pass(3);  // a screen's pass: as a rest in virtual time
    sys_wait_pass(2);
    EXPECT_EQ(cycles, 6);
    EXPECT_TRUE(sys_screen_due()) << "headless screens compose every pass";
}

TEST(spine_time, one_second_timer_runs_every_two_hundred_ticks) {
    spine_level();
    // Find the moment the one-second timer runs: earlier tests may have left virtual time at
    // any phase of its second (a rest of 6 ms ends inside a 5 ms step).
    player1.time = 1000;
    // The limit of 400 ticks is two full periods, so a timer that never runs fails the assertion
    // below instead of hanging the test. The loop ends on the very tick the timer ran, so the next
    // run is exactly 200 ticks away.
    int waited = 0;
    while (player1.time == 1000 && waited < 400) {
        sys_advance_ticks(1);
        ++waited;
    }
    ASSERT_EQ(player1.time, 999) << "the one-second timer never ran";
    player1.time = 10;
    player1.invincible_time = 1;
    sys_advance_ticks(199);
    EXPECT_EQ(player1.time, 10);
    sys_advance_ticks(1);
    EXPECT_EQ(player1.time, 9);
    EXPECT_EQ(player1.invincible_time, 0);
    // Two more seconds pass; the invincibility clock goes from 0 to -2, since the timer does not
    // stop at zero.
    sys_advance_ticks(400);
    EXPECT_EQ(player1.time, 7);
    EXPECT_EQ(player1.invincible_time, -2);
}

TEST(spine_time, headless_key_buffer_is_a_queue) {
    spine_level();
    EXPECT_FALSE(sys_keypressed());
    // A key is packed as Allegro's readkey gives it: scan code in the high byte, character in the
    // low one.
    sys_simulate_keypress(KEY_A << 8 | 'a');
    sys_simulate_keypress(KEY_B << 8 | 'b');
    EXPECT_TRUE(sys_keypressed());
    EXPECT_EQ(sys_readkey(), KEY_A << 8 | 'a');
    EXPECT_EQ(sys_readkey(), KEY_B << 8 | 'b');
    EXPECT_FALSE(sys_keypressed());
    sys_simulate_keypress(KEY_C << 8);
    sys_clear_keybuf();
    EXPECT_FALSE(sys_keypressed());
    // readkey waits in virtual time for the key the input hook brings.
    sys_input_hook = [] { if (sys_virtual_ms() % 1000 == 0) sys_simulate_keypress(KEY_D << 8 | 'd'); };
    // The queue is empty here, so the call returns only because waiting advances virtual time and
    // so runs the hook, which adds a key when the clock reaches a whole second.
    EXPECT_EQ(sys_readkey(), KEY_D << 8 | 'd');
    sys_input_hook = nullptr;
}

namespace {

// Every third idle call of a loop leaves it for a new loop, as a level change would.
int idles_in_loop = 0;
// Addresses of the loop's stack frame, one for each different depth at which the loop was entered.
std::set<const void*> frames_seen;
// A value of the running total in transfers at which to stop, not a number counted from zero.
long transfers_wanted = 0;

// The count must be reset before enter, because enter throws and nothing after it runs. The
// exception passes out of the hook and the loop to the dispatcher.
void leave_every_third_idle() {
    frames_seen.insert(loop_frame);
    if (++idles_in_loop == 3) {
        idles_in_loop = 0;
        if (dp) stop_music();  // what every routine that leaves play does first
        enter(stage::play);
    }
}

// Called with the next stage at a transfer; a nonzero answer makes run_stages return, which is the
// only way out of the endless chain of play loops.
int stop_after_wanted(stage next) {
    EXPECT_EQ(next, stage::play);
    return transfers >= transfers_wanted;
}

}  // namespace

TEST(spine_flow, ten_thousand_transfers_keep_the_loop_at_one_depth) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    spine_level();
    // A level clock that cannot run out: 10000 loops of three ticks take 150 seconds of virtual
    // time, and a life lost on time would add a transfer the hook did not make.
    player1.time = 1000000;
    frames_seen.clear();
    idles_in_loop = 0;
    transfers_wanted = transfers + 10000;
    const long before = transfers;
    sys_input_hook = leave_every_third_idle;
    transfer_hook = stop_after_wanted;
    run_stages(stage::play);
    transfer_hook = nullptr;
    sys_input_hook = nullptr;
    EXPECT_EQ(transfers - before, 10000);
    // If a transfer started the new loop from inside the old one, each entry would lie deeper in
    // the stack and the set would grow.
    EXPECT_EQ(frames_seen.size(), 1u) << "every loop entry at the same stack address";
    EXPECT_EQ(player1.lives, 3) << "the test's transfers cost nothing";
}

TEST(spine_flow, loop_entry_adds_two_seconds_and_drops_the_ticks_due) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    spine_level();
    player1.time = 30;
    cycles = 500;  // as if the title fade had taken long
    // The values are taken inside the hook, at the first idle call, because they are only
    // meaningful before the loop has run a tick.
    static int32_t first_cycles, time_at_first_idle;
    static bool seen;
    seen = false;
    sys_input_hook = [] {
        if (!seen) {
            seen = true;
            first_cycles = cycles;
            time_at_first_idle = player1.time;
            if (dp) stop_music();
            enter(stage::menu);
        }
    };
    // Ends run_stages at the first transfer, so the menu asked for by the hook is not run.
    transfer_hook = [](stage) { return 1; };
    run_stages(stage::play);
    transfer_hook = nullptr;
    sys_input_hook = nullptr;
    // The hook runs before the tick is counted, so 0 shows that the 500 old ticks were dropped;
    // otherwise the loop would try to catch up on them.
    EXPECT_EQ(first_cycles, 0);
    EXPECT_EQ(time_at_first_idle, 32);
}

// Code after a call of enter must never run; the next stage travels to the dispatcher inside the
// exception.
TEST(spine_flow, enter_throws_the_stage_to_start) {
    try {
        enter(stage::ending);
        FAIL() << "enter returned";
    } catch (stage_transfer& t) {
        EXPECT_EQ(t.next, stage::ending);
    }
}

TEST(spine_frame, hero_is_hidden_while_invincible_with_blink_ten_or_more) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    spine_level();
    // Each frame is composed into the same swap_screen, so it must be copied before the next one
    // is drawn. The caller owns the copy and destroys it.
    auto frame = [] {
        draw_frame();
        BITMAP* copy = create_bitmap(screen_w, screen_h);
        blit(swap_screen, copy, 0, 0, 0, 0, screen_w, screen_h);
        return copy;
    };
    // The play area below the status bar, which has moving parts of its own.
    auto same = [](BITMAP* a, BITMAP* b) {
        for (int y = 48; y < screen_h; ++y)
            for (int x = 0; x < screen_w; ++x)
                if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
        return true;
    };
    // The hero's box only: the status bar shows the clocks, which do not change here.
    auto hero_differs = [](BITMAP* a, BITMAP* b) {
        for (int y = hero_y; y < hero_y + 39; ++y)
            for (int x = hero_x; x < hero_x + 31; ++x)
                if (getpixel(a, x, y) != getpixel(b, x, y)) return true;
        return false;
    };
    player1.invincible = 0;
    BITMAP* plain = frame();
    player1.invincible = 1;
    // The values sit on the limits: 9 is the last shown, 10 the first hidden and 34 the last
    // hidden.
    player1.blink = 9;
    BITMAP* shown = frame();
    player1.blink = 10;
    BITMAP* hidden = frame();
    player1.blink = 34;
    BITMAP* hidden_late = frame();
    player1.invincible = 0;
    // A blink value in the hidden range, but without invincibility it must not hide the hero.
    player1.blink = 20;
    BITMAP* after = frame();

    EXPECT_TRUE(same(plain, shown));
    EXPECT_TRUE(hero_differs(plain, hidden)) << "the hero is not drawn at blink 10";
    EXPECT_TRUE(same(hidden, hidden_late));
    EXPECT_TRUE(same(plain, after)) << "drawn again at once when invincibility ends";
    for (BITMAP* b : {plain, shown, hidden, hidden_late, after}) destroy_bitmap(b);
}

TEST(spine_frame, back_layer_under_the_hero_and_front_layer_over_it) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    spine_level();
    // The hero over cell (3, 6) of the screen; a solid block goes into one layer or the other.
    player1.x = 96;
    // The hero's box now spans x 96 to 126 and y 188 to 226, while the cell spans 96 to 127 and
    // 192 to 223, so the hero covers nearly all of it.
    player1.y = 192 - 4;
    // Draws the same scene with and without the hero and counts the pixels that differ, which are
    // those where the hero is visible. No stored picture is needed, and the block's own look does
    // not matter.
    auto hero_seen_in_cell = [] {
        player1.invincible = 0;
        draw_frame();
        BITMAP* with_hero = create_bitmap(screen_w, screen_h);
        blit(swap_screen, with_hero, 0, 0, 0, 0, screen_w, screen_h);
        player1.invincible = 1;
        player1.blink = 10;  // a frame without the hero
        draw_frame();
        int differing = 0;
        // Leaves a margin of 4 pixels inside the cell, so 24 by 24 pixels are compared.
        for (int y = 192 + 4; y < 192 + 28; ++y)
            for (int x = 96 + 4; x < 96 + 28; ++x)
                differing += getpixel(with_hero, x, y) != getpixel(swap_screen, x, y);
        destroy_bitmap(with_hero);
        player1.invincible = 0;
        return differing;
    };
    // Without this check, the zero expected for the front layer could also come from a hero that
    // is never drawn there.
    ASSERT_GT(hero_seen_in_cell(), 0) << "the hero shows in the cell on an empty scene";
    map[6][3] = 1;
    EXPECT_GT(hero_seen_in_cell(), 0) << "the hero covers the back layer";
    map[6][3] = 0;
    mask[6][3] = 1;
    EXPECT_EQ(hero_seen_in_cell(), 0) << "the front layer covers the hero";
    mask[6][3] = 0;
}

TEST(spine_focus, lost_focus_pauses_at_the_next_tick_until_a_key) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    spine_level();
    // One even colour, so that the darkening can be read from single pixels afterwards.
    clear_to_color(swap_screen, 5);
    sys_simulate_focus_lost();
    static bool pressed;
    pressed = false;
    // Brings a single key while the pause waits; without it the wait would have no end.
    sys_input_hook = [] {
        if (!pressed && sys_virtual_ms() > 0) {
            pressed = true;
            sys_simulate_keypress(KEY_SPACE << 8 | ' ');
        }
    };
    const long before = sys_virtual_ms();
    player1.time = 40;
    EXPECT_EQ(run_tick(), tick_end::none);
    EXPECT_GT(sys_virtual_ms(), before) << "the tick waited for a key";
    EXPECT_TRUE(pressed);
    EXPECT_EQ(player1.time, 40) << "the pause keeps the level clock";
    EXPECT_EQ(getpixel(swap_screen, 0, 0), 0) << "the paused picture is darkened";
    EXPECT_EQ(getpixel(swap_screen, 1, 0), 5);
    sys_input_hook = nullptr;
    const long later = sys_virtual_ms();
    // The hook is gone, so this tick can only return if the first one used up the loss of focus.
    EXPECT_EQ(run_tick(), tick_end::none);
    EXPECT_EQ(sys_virtual_ms(), later) << "one loss of focus, one pause";
}

TEST(spine_start, program_start_values_begin_a_life_with_three_lives) {
    spine_level();
    // Each field gets a value different from the one expected, so a field that start_values
    // forgets is noticed.
    player1.energy = -4;
    player1.invincible = 1;
    player1.max_jump = 111;
    player1.fall_speed = 0;
    player1.lives = 0;
    player1.frame = 17;
    player1.score = 1234;
    cycles = 9;
    start_values();
    EXPECT_EQ(player1.energy, 3);
    EXPECT_EQ(player1.invincible, 0);
    EXPECT_EQ(player1.frame, 1);
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(player1.max_jump, 75);
    EXPECT_EQ(player1.fall_speed, 2);
    EXPECT_EQ(player1.lives, 3);
    EXPECT_EQ(player1.score, 1234) << "start values leave the rest alone";
}

TEST(spine_start, game_over_ends_the_process_with_status_zero) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    // In this style the child process starts the test program anew instead of continuing from a
    // fork. The exit happens in the child, and the test run itself goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            init_headless();
            game_over();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(spine_edge, headless_fades_set_the_palette_at_once) {
    ASSERT_EQ(init_headless(), 0) << sys_last_message;
    const RGB* pal = static_cast<const RGB*>(def[defobj::palette].dat);
    const long before = sys_virtual_ms();
    PALETTE now;
    sys_fade_out(1);
    get_palette(now);
    // The components are never negative, so a sum of 0 means all three are 0.
    for (int i = 0; i < PAL_SIZE; ++i) ASSERT_EQ(now[i].r + now[i].g + now[i].b, 0) << i;
    sys_fade_in(pal, 1);
    get_palette(now);
    for (int i = 0; i < PAL_SIZE; ++i) {
        ASSERT_EQ(now[i].r, pal[i].r) << i;
        ASSERT_EQ(now[i].g, pal[i].g) << i;
        ASSERT_EQ(now[i].b, pal[i].b) << i;
    }
    EXPECT_EQ(sys_virtual_ms(), before) << "no virtual time passes in a headless fade";
}

TEST(spine_edge, headless_file_selector_and_message_boxes_answer_from_the_test) {
    spine_level();
    // The text takes 14 characters and its end mark one, so one byte is spare: the longer answer
    // below can add just its "a".
    char path[16] = "custom levels/";
    sys_file_select_answer = nullptr;
    EXPECT_EQ(sys_file_select("Pick", path, "LEV", sizeof path), 0);
    EXPECT_STREQ(path, "custom levels/") << "a cancelled selector leaves the path";
    sys_file_select_answer = "custom levels/a_long_name.lev";
    EXPECT_NE(sys_file_select("Pick", path, "LEV", sizeof path), 0);
    EXPECT_STREQ(path, "custom levels/a") << "the answer is cut to the buffer";
    // Back to no answer, so that a selector opened by a later test counts as cancelled.
    sys_file_select_answer = nullptr;
    sys_message("Could not set gfx mode");
    EXPECT_STREQ(sys_last_message, "Could not set gfx mode");
    sys_alert("Could not load file");
    EXPECT_STREQ(sys_last_message, "Could not load file");
}
