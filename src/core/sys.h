// The platform edge. Everything that waits, shows a picture, reads the key buffer or opens a
// message box goes through here, so that the rules of play run the same in a test as in the
// game. In `headless` mode there is no window and no timer: time is virtual and advances
// 5 ms per idle call, driving the same callbacks the real tick clock drives.
#pragma once
#include <allegro.h>

#include <vector>

enum class sys_mode { real, headless };
extern sys_mode sysmode;

// Headless only: called once per 5 ms of virtual time, before the timers of that 5 ms run.
// A test or a recorded script sets the key table (`key[]`) and pushes key presses here.
extern void (*sys_input_hook)();
// Headless only: whether frames are composed at all (off for fast replays and soaks).
extern bool sys_draw_frames;

// Start the library for tests and tools: no window, no timer, no sound device;
// 8-bit colour, a 640 x 480 memory bitmap standing in for the screen.
void sys_init_headless();

// Called by every waiting loop when nothing is due: real mode waits as sys_wait_tick does (at
// most until the next 5 ms tick); headless mode advances virtual time to the next 5 ms.
void sys_idle();
// The pause between two passes of a screen that reads held keys (the menu): real mode waits
// for the next 5 ms tick, as sys_idle does; headless mode lets `ms` of virtual time pass.
// X delivers key events to the key table every 10 ms, so a tap of 30 ms is seen in two or
// more passes either way.
void sys_wait_pass(int ms);
// Waiting screens: whether to compose a frame now. Real mode: at most 60 a second, from the
// tick count, as play; headless: every time, so that tests see every pass drawn.
bool sys_screen_due();
// rest(ms): real mode sleeps, then counts the ticks; headless mode advances virtual time by ms.
void sys_rest(int ms);
// Headless: advance virtual time by n ticks of 5 ms (runs the timer callbacks, the input hook).
void sys_advance_ticks(int n);
// Whether the frame loop should compose a frame now (real: 60 a second, from the tick count;
// headless: sys_draw_frames).
bool sys_frame_due();

// The visible picture, 640 x 480 and 8-bit in every mode: a memory bitmap that the screen
// shows (scaled by a whole number, centred on black); headless, it is the screen. What is
// drawn on it straight goes up at the next wait (sys_idle, sys_rest, sys_readkey, ...).
BITMAP* sys_screen();
// Copy a whole bitmap to the visible picture and the screen: only the rows that changed.
void sys_present(BITMAP* bmp);

// Set a screen mode for the picture: GFX_AUTODETECT_WINDOWED opens a window of 640s x 480s
// (s: display_scale when it fits the desktop, else the largest that does, see core/display.h);
// GFX_AUTODETECT or GFX_AUTODETECT_FULLSCREEN the full screen at the desktop's own size, the
// picture scaled by the largest whole number that fits; any other card 640 x 480. Returns
// set_gfx_mode's result; headless: 0, nothing set.
int sys_set_mode(int card);
// Real mode: F11 is taken from the keyboard (neither buffered nor held for the game) and, at
// the next wait, runs sys_toggle_full (the Options item's toggle, set by the menu).
void sys_watch_keys();
extern void (*sys_toggle_full)();
// Headless (benchmarks, tests): from now on sys_present also puts the picture, scaled by
// `scale`, on a memory bitmap of 640s x 480s, as the real screen gets it. Returns that bitmap
// (owned here); 0 removes it.
BITMAP* sys_headless_display(int scale);

// Palettes and fades (headless: the palette is set at once, nothing waits on a retrace).
void sys_set_palette(const RGB* pal);
void sys_fade_in(const RGB* pal, int speed);
void sys_fade_out(int speed);

// Key buffer (headless: a queue the input hook fills).
bool sys_keypressed();
int sys_readkey();  // scancode << 8 | character
void sys_clear_keybuf();
void sys_simulate_keypress(int scancode_and_char);

// One-line message box (start-up failures, file messages) and the "OK" alert of the loaders.
// Headless: recorded in sys_last_message for the tests, nothing shown.
void sys_message(const char* text);
void sys_alert(const char* text);
extern char sys_last_message[256];

// File selector in the window (headless: answered by sys_file_select_answer, empty = cancel).
// Returns nonzero when a file was chosen; path is in/out, size bytes.
int sys_file_select(const char* title, char* path, const char* ext, int size);
extern const char* sys_file_select_answer;
extern FONT* sys_gui_font;  // the game's font, for the selector; null: the library's

// Real mode: starts the tick clock. From then on the game thread counts the 5 ms ticks on the
// monotonic clock whenever it waits (sys_wait_tick, sys_idle, sys_rest, the fades, the dialogs,
// the key buffer) and runs cycle_counter for each, game_timer for every 200th; frames are paced
// by the same count (sys_wake: 3 frames every 10 ticks, 60 a second). Called by install_timers.
void sys_start_frame_clock();

// Losing the window's focus during play pauses the game. The platform's switch-out callback
// only raises a flag (it runs outside the game thread); the frame loop takes it once per tick.
void sys_watch_focus();        // real mode: keep running in the background and watch the focus
bool sys_take_focus_lost();    // whether the focus was lost since the last call; clears the flag
void sys_simulate_focus_lost(); // tests: as if the window had lost its focus

// A wait while no tick is due (the menu's passes, the waits of the key buffer). Real mode
// returns at once when a tick has fallen due since the last count (while a frame was drawn),
// else sleeps until the next one falls due; headless mode advances virtual time to the next
// 5 ms, as sys_idle does.
void sys_wait_tick();
// The wait of play, the intro's walks, the death fall and the library's dialogs while no tick
// is due: as sys_wait_tick, but real mode sleeps on to the tick at which the next frame falls
// due, so that the game thread wakes 60 times a second instead of 200; the ticks in between
// are counted at that wake and run back to back before the frame, which shows them together
// anyway. Headless exactly sys_wait_tick.
void sys_wait_frame();
// A count in steps of `ms` (the time tally). Real mode keeps the steps on the clock but
// sleeps only to the next frame, so that the steps due by then run back to back and the
// thread wakes at most 60 times a second; headless exactly sys_rest(ms).
struct SYS_STEP_PACE {
    long long next_ns = 0;  // when the next step falls due (0: not started)
};
void sys_rest_step(SYS_STEP_PACE& pace, int ms);
// Called by cycle_counter for every tick: counts the frames due. Never blocks.
void sys_wake();

// Headless: milliseconds of virtual time since sys_init_headless.
long sys_virtual_ms();

// Headless: where virtual time stands (which decides when the one-second timer runs next) and
// what the key buffer holds, for snapshots of play.
struct SYS_HEADLESS_STATE {
    long ms;
    int ms_into_tick;
    long ticks;
    std::vector<int> keybuf;
};
void sys_save_headless(SYS_HEADLESS_STATE& out);
void sys_restore_headless(const SYS_HEADLESS_STATE& in);

// SIGTERM, SIGINT and SIGHUP. The handler only notes the signal; the next wait of the game
// (sys_idle, sys_rest, sys_wait_tick and the key waits built on them) then calls
// sys_quit_hook, the normal shutdown, in the game thread: never in the middle of a file
// write. A second signal before that ends the program by the signal's own default action.
// Installed after the library's start, so that they replace the library's handlers.
void sys_handle_signals();
bool sys_quit_requested();
void sys_forget_quit_request();  // tests
extern void (*sys_quit_hook)();  // nullptr: a request is kept but not acted on

// Real mode, before allegro_init(): the library's background work (X events into the key
// table, sound mixing) paced by the clock, every 10 ms, instead of the stock 1 ms poll (see
// sys_bg.cpp). False when the library is not the one this was made for: it keeps its own.
bool sys_pace_background();

// Bench build only (KIPO_TICK_LOG): logs the monotonic time of a start-up step ("window", and
// the first picture by itself) for bench/cpu.sh; does nothing in the game's own build.
void sys_bench_mark(const char* what);
