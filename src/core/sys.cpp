// The platform edge: Allegro in a window (real mode), or a memory screen with virtual time
// (headless mode), so that tests drive the very code the game runs.
#include "core/sys.h"
#include "core/display.h"
#include "core/keytable.h"
#include "core/timers.h"
#include <semaphore.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

sys_mode sysmode = sys_mode::real;
void (*sys_quit_hook)() = nullptr;
void (*sys_input_hook)() = nullptr;
bool sys_draw_frames = false;
char sys_last_message[256];
const char* sys_file_select_answer = nullptr;
FONT* sys_gui_font = nullptr;
void (*sys_toggle_full)() = nullptr;

namespace {

constexpr int tick_ms = 5;
constexpr int ticks_per_second = 200;

// Headless state.
BITMAP* headless_screen = nullptr;
// The headless key buffer: a fixed ring, so that a long run allocates nothing for its keys (a
// full ring drops the oldest press, as a full keyboard buffer would).
struct key_ring {
    static constexpr int size = 256;
    int keys[size];
    int head = 0, count = 0;
    bool empty() const { return count == 0; }
    int front() const { return keys[head]; }
    void pop_front() {
        head = (head + 1) % size;
        --count;
    }
    void push_back(int k) {
        if (count == size) pop_front();
        keys[(head + count) % size] = k;
        ++count;
    }
    void clear() { head = count = 0; }
    std::vector<int> list() const {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(keys[(head + i) % size]);
        return out;
    }
    void assign(const std::vector<int>& in) {
        clear();
        for (int k : in) push_back(k);
    }
};
key_ring key_queue;
long virtual_ms = 0;      // whole milliseconds of virtual time
int ms_into_tick = 0;     // 0..4: virtual ms since the last 5 ms step
long virtual_ticks = 0;   // 5 ms steps run

// Real state: the game thread counts the 5 ms ticks itself on the monotonic clock, whenever
// it waits (sys_wait_tick, sys_rest, the fades, the dialogs), and runs the timer callbacks for
// each tick that fell due, as a timer thread would have, but without a thread that wakes 200
// times a second. Frames are paced by the same count: 3 frames every 10 ticks, 60 a second.
std::atomic<int> frames_due{1};
long wakes = 0;  // ticks counted, for the frame pace
bool frame_clock_running = false;
long long next_tick_ns = 0;   // monotonic time at which the next tick falls due
long real_ticks = 0;          // ticks counted since the clock started
std::atomic<bool> focus_lost{false};

void on_switch_out() { focus_lost.store(true); }
END_OF_FUNCTION(on_switch_out)

volatile std::sig_atomic_t quit_signal = 0;

void on_quit_signal(int sig) {
    if (quit_signal) {
        // Asked twice: the game did not reach a wait (a dialog of the library is open, say).
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    quit_signal = sig;
}

// Every wait passes here: the shutdown a signal asked for starts now, between two steps of
// the game, never inside one.
void take_quit_request() {
    if (quit_signal && sys_quit_hook) sys_quit_hook();
}

// What the timers run in tick n (from 1): the tick counter, and the second every 200 ticks.
void run_timers(long n) {
    cycle_counter();
    if (n % ticks_per_second == 0) game_timer();
}

// One 5 ms step of virtual time: input first, then the timers that real time would run.
void virtual_step() {
    if (sys_input_hook) sys_input_hook();
    run_timers(++virtual_ticks);
}

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Real mode: runs the timers of every tick that has fallen due; returns how many.
int count_ticks() {
    if (!frame_clock_running) return 0;
    constexpr long long tick_ns = tick_ms * 1000000LL;
    const long long now = monotonic_ns();
    int n = 0;
    while (now >= next_tick_ns) {
        next_tick_ns += tick_ns;
        run_timers(++real_ticks);
        ++n;
    }
    return n;
}

// Real mode: sleeps until the monotonic time `wake_ns` (at once when it has passed), then
// counts the ticks that fell due.
void sleep_until(long long wake_ns) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(wake_ns / 1000000000LL);
    until.tv_nsec = static_cast<long>(wake_ns % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    count_ticks();
}

// Real mode: sleeps until the tick `ahead` ticks after the next one falls due, and counts
// every tick up to it.
void sleep_to_next_tick(long ahead = 0) { sleep_until(next_tick_ns + ahead * tick_ms * 1000000LL); }

// Ticks from the next one to the first that starts a frame (the pace of sys_wake).
long ticks_to_frame() {
    long ahead = 0;
    while ((wakes + ahead + 1) * 3 / 10 == (wakes + ahead) * 3 / 10) ++ahead;
    return ahead;
}

void advance_ms(long ms) {
    for (long i = 0; i < ms; ++i) {
        ++virtual_ms;
        if (++ms_into_tick == tick_ms) {
            ms_into_tick = 0;
            virtual_step();
        }
    }
}

void mark_first_picture() {
#ifdef KIPO_TICK_LOG
    static bool shown = false;
    if (!shown && sysmode == sys_mode::real) {
        shown = true;
        sys_bench_mark("picture");
    }
#endif
}

// Every wait of real mode starts here (defined with the screen's functions below).
void serve_display();

void copy_message(const char* text) {
    std::snprintf(sys_last_message, sizeof sys_last_message, "%s", text ? text : "");
}

}  // namespace

void sys_init_headless() {
    if (sysmode == sys_mode::headless && headless_screen) return;
    sysmode = sys_mode::headless;
    // No timer here: installing one under the "none" system crashes, and time is virtual anyway.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    headless_screen = create_bitmap(640, 480);
    clear_bitmap(headless_screen);
    screen = headless_screen;  // code that draws straight onto the screen draws here
    key_queue.clear();
}

void sys_handle_signals() {
    struct sigaction sa{};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool sys_quit_requested() { return quit_signal != 0; }
void sys_forget_quit_request() { quit_signal = 0; }

void sys_idle() {
    take_quit_request();
    if (sysmode == sys_mode::headless) {
        advance_ms(tick_ms - ms_into_tick);
        return;
    }
    sys_wait_tick();
}

void sys_wait_pass(int ms) {
    if (sysmode == sys_mode::headless) sys_rest(ms);
    else sys_wait_tick();
}

void sys_wake() {
    ++wakes;
    if (wakes * 3 / 10 != (wakes - 1) * 3 / 10) frames_due.store(1);
}

void sys_wait_tick() {
    take_quit_request();
    if (sysmode == sys_mode::headless) {
        sys_idle();
        return;
    }
    serve_display();
    if (!frame_clock_running) {
        rest(1);
        return;
    }
    // A tick that fell due since the last count (while a frame was drawn, say) ends the wait.
    if (count_ticks() == 0) sleep_to_next_tick();
}

void sys_wait_frame() {
    if (sysmode == sys_mode::headless || !frame_clock_running) {
        sys_wait_tick();
        return;
    }
    take_quit_request();
    serve_display();
    if (count_ticks() != 0) return;
    sleep_to_next_tick(ticks_to_frame());
}

void sys_rest_step(SYS_STEP_PACE& pace, int ms) {
    if (sysmode == sys_mode::headless || !frame_clock_running || ms <= 0) {
        sys_rest(ms);
        return;
    }
    take_quit_request();
    serve_display();
    const long long now = monotonic_ns();
    const long long step_ns = ms * 1000000LL;
    // The first step, or one far behind (a stopped process): the count goes on from now.
    if (pace.next_ns == 0 || now - pace.next_ns > 4 * step_ns) pace.next_ns = now;
    pace.next_ns += step_ns;
    count_ticks();
    if (now >= pace.next_ns) return;
    // Not due yet: sleep to the next step, or on to the next frame when that comes later.
    const long long frame_ns = next_tick_ns + ticks_to_frame() * tick_ms * 1000000LL;
    sleep_until(std::max(pace.next_ns, frame_ns));
}

void sys_rest(int ms) {
    take_quit_request();
    if (ms <= 0) return;
    if (sysmode == sys_mode::headless) {
        advance_ms(ms);
        return;
    }
    serve_display();
    rest(ms);
    count_ticks();
}

void sys_advance_ticks(int n) {
    for (int i = 0; i < n; ++i) advance_ms(tick_ms - ms_into_tick);
}

long sys_virtual_ms() { return virtual_ms; }

void sys_save_headless(SYS_HEADLESS_STATE& out) {
    out.ms = virtual_ms;
    out.ms_into_tick = ms_into_tick;
    out.ticks = virtual_ticks;
    out.keybuf = key_queue.list();
}

void sys_restore_headless(const SYS_HEADLESS_STATE& in) {
    virtual_ms = in.ms;
    ms_into_tick = in.ms_into_tick;
    virtual_ticks = in.ticks;
    key_queue.assign(in.keybuf);
}

void sys_bench_mark([[maybe_unused]] const char* what) {
#ifdef KIPO_TICK_LOG
    std::fprintf(stderr, "kipo-mark %s %lld\n", what, monotonic_ns());
#endif
}

bool sys_frame_due() {
    if (sysmode == sys_mode::headless) return sys_draw_frames;
    if (!frame_clock_running) return true;
    return frames_due.exchange(0) > 0;
}

bool sys_screen_due() {
    if (sysmode == sys_mode::headless || !frame_clock_running) return true;
    return frames_due.exchange(0) > 0;
}

void sys_start_frame_clock() {
    if (sysmode == sys_mode::headless || frame_clock_running) return;
    frame_clock_running = true;
    real_ticks = 0;
    next_tick_ns = monotonic_ns() + tick_ms * 1000000LL;
}

void sys_watch_focus() {
    if (sysmode == sys_mode::headless) return;
    if (set_display_switch_mode(SWITCH_BACKGROUND) != 0) set_display_switch_mode(SWITCH_BACKAMNESIA);
    remove_display_switch_callback(on_switch_out);
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
}

// A new screen mode takes the focus from the old window for a moment: that is no pause.
namespace {
std::atomic<long long> mode_set_ms{-1000000};
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

bool sys_take_focus_lost() {
    const bool lost = focus_lost.exchange(false);
    return lost && (sysmode == sys_mode::headless || now_ms() - mode_set_ms.load() > 1000);
}
void sys_simulate_focus_lost() { focus_lost.store(true); }

namespace {
// A window has no retrace to wait for: the library simulates one from its timer thread, which
// (with no timer of the game's own installed) moves it only every 27 ms or so. Palettes are
// set without that wait.
void set_shown_palette(const RGB* pal) { set_palette_range(pal, 0, PAL_SIZE - 1, FALSE); }

// The game draws a 640 x 480 picture; `shown` holds the picture as the screen shows it. In
// real mode it is also what sys_screen hands out, and the screen is a window of 640s x 480s or
// the desktop-size full screen, each game pixel an s x s block there, centred on black; headless,
// the screen is the memory bitmap `headless_screen` at 1x.
// On X11 every row copied is converted to the display's depth, which is most of the game's own
// processor time; a frame of play mostly repeats the last one, so only the rows that differ
// from `shown` are copied.
BITMAP* shown = nullptr;
BITMAP* wide = nullptr;        // scaled rows on their way to the screen (scale above 1)
int shown_scale = 1, shown_x = 0, shown_y = 0;
bool shown_stale = true;       // `shown` was drawn on, or the screen is new: copy it whole

BITMAP* headless_display = nullptr;  // headless: a scaled screen of memory (benchmarks)

// Whether the screen is the game's (set by sys_set_mode): a program with a screen of its own
// (the level editor) draws on the screen itself, as it sets it up.
bool game_screen = false;

BITMAP* record() {
    if (!shown) shown = create_bitmap_ex(8, picture_w, picture_h);
    return shown;
}
// What sys_screen hands out: headless, the screen itself; real, the picture the screen shows.
BITMAP* picture() {
    if (sysmode == sys_mode::headless) return headless_screen;
    return game_screen ? record() : screen;
}
void forget_shown() { shown_stale = true; }

bool can_compare(BITMAP* bmp, BITMAP* pic) {
    return is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 8 && bmp->w == pic->w && bmp->h == pic->h;
}

// Rows [y0, y1) of `shown` onto the screen.
void put_rows(int y0, int y1) {
    if (y1 <= y0) return;
    if (sysmode == sys_mode::headless) {
        blit(shown, headless_screen, 0, y0, 0, y0, picture_w, y1 - y0);
        if (headless_display && wide) {
            scale_rows(shown, y0, y1, wide, shown_scale);
            blit(wide, headless_display, 0, y0 * shown_scale, 0, y0 * shown_scale, picture_w * shown_scale,
                 (y1 - y0) * shown_scale);
        }
        return;
    }
    if (!screen) return;
    const int s = shown_scale;
    if (s == 1) {
        blit(shown, screen, 0, y0, shown_x, shown_y + y0, picture_w, y1 - y0);
        return;
    }
    scale_rows(shown, y0, y1, wide, s);
    blit(wide, screen, 0, y0 * s, shown_x, shown_y + y0 * s, picture_w * s, (y1 - y0) * s);
}

void acquire() {
    if (sysmode == sys_mode::real) acquire_screen();
}
void release() {
    if (sysmode == sys_mode::real) release_screen();
}

// The whole of `shown` onto the screen, when something drew on it since the last copy.
void show_stale() {
    if (!shown_stale || sysmode == sys_mode::headless || !shown || !screen) return;
    shown_stale = false;
    acquire();
    put_rows(0, picture_h);
    release();
}

// Rows of `from` that differ from `record` are copied into it and put on the screen from
// `shown` (which `from` or `record` is); `known` false: every row counts as changed.
void put_changed_rows(BITMAP* from, BITMAP* record, bool known) {
    const int w = picture_w, h = picture_h;
    int y = 0;
    while (y < h) {
        if (known && std::memcmp(from->line[y], record->line[y], w) == 0) {
            ++y;
            continue;
        }
        const int first = y;
        do {
            std::memcpy(record->line[y], from->line[y], w);
            ++y;
        } while (y < h && (!known || std::memcmp(from->line[y], record->line[y], w) != 0));
        put_rows(first, y);
    }
}

// Copy the rows of bmp that differ from the picture shown; false when it cannot be compared.
bool copy_changed_rows(BITMAP* bmp, BITMAP* pic) {
    if (!can_compare(bmp, pic)) return false;
    const bool known = !shown_stale;
    shown_stale = false;
    put_changed_rows(bmp, pic, known);
    return true;
}

// F11, taken from the keyboard before the game sees it: pressed once per press (not per
// repeat), carried out by the game's own thread when it next waits.
std::atomic<bool> f11_down{false};
std::atomic<bool> f11_pending{false};

void (*next_lowlevel)(int) = nullptr;  // the key table's watch of repeats
int (*next_buffered)(int) = nullptr;

void on_key_lowlevel(int scancode) {
    if ((scancode & 0x7f) != KEY_F11) {
        if (next_lowlevel) next_lowlevel(scancode);
        return;
    }
    const bool pressed = (scancode & 0x80) == 0;
    if (pressed && !f11_down.exchange(true)) f11_pending.store(true);
    if (!pressed) f11_down.store(false);
}
END_OF_FUNCTION(on_key_lowlevel)

int on_key_buffered(int k) {
    if ((k >> 8) != KEY_F11) return next_buffered ? next_buffered(k) : k;
    key[KEY_F11] = 0;  // never seen as a held key either
    return 0;          // dropped from the buffer
}
END_OF_FUNCTION(on_key_buffered)

// What every wait does first: the picture drawn straight onto the screen goes up, and F11
// switches between full screen and the window.
void serve_display() {
    if (sysmode == sys_mode::headless) return;
    show_stale();
    if (f11_pending.exchange(false)) {
        key[KEY_F11] = 0;
        if (sys_toggle_full) sys_toggle_full();
        show_stale();
    }
}

int desktop_w = 0, desktop_h = 0;
void find_desktop() {
    if (desktop_w > 0) return;
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0 || desktop_w <= 0 || desktop_h <= 0) {
        desktop_w = picture_w;
        desktop_h = picture_h;
    }
}

// After a mode is set: the scale and place of the picture on the new screen, black around it.
void place_picture(int scale) {
    shown_scale = std::min(scale, scale_fitting(SCREEN_W, SCREEN_H));
    shown_x = (SCREEN_W - picture_w * shown_scale) / 2;
    shown_y = (SCREEN_H - picture_h * shown_scale) / 2;
    if (wide) destroy_bitmap(wide);
    wide = shown_scale > 1 ? create_bitmap_ex(8, picture_w * shown_scale, picture_h * shown_scale) : nullptr;
    if (shown_scale > 1 && !wide) {  // no memory for the scaled rows: show the picture unscaled
        shown_scale = 1;
        shown_x = (SCREEN_W - picture_w) / 2;
        shown_y = (SCREEN_H - picture_h) / 2;
    }
    clear_to_color(screen, 0);
    forget_shown();
}
}  // namespace

// Whoever draws straight onto the screen draws on the picture shown; it goes up whole at the
// next wait or copy.
BITMAP* sys_screen() {
    forget_shown();
    return picture();
}

void sys_present(BITMAP* bmp) {
    if (sysmode == sys_mode::real && !game_screen) {  // a program's own screen: copied as it is
        if (!bmp || !screen) return;
        acquire_screen();
        blit(bmp, screen, 0, 0, 0, 0, bmp->w, bmp->h);
        release_screen();
        return;
    }
    BITMAP* pic = record();
    if (!bmp || !pic) return;
    mark_first_picture();
    if (bmp == pic) {
        show_stale();
        return;
    }
    acquire();
    if (!copy_changed_rows(bmp, pic)) {
        blit(bmp, pic, 0, 0, 0, 0, bmp->w, bmp->h);
        shown_stale = false;
        put_rows(0, picture_h);
    }
    release();
}

int sys_set_mode(int card) {
    if (sysmode == sys_mode::headless) return 0;
    find_desktop();
    int result;
    int scale = 1;
    if (card == GFX_AUTODETECT_WINDOWED) {
        bool fell_back = false;
        scale = window_scale(display_scale, desktop_w, desktop_h, &fell_back);
        if (fell_back)
            std::fprintf(stderr, "kipo: a window at scale %d does not fit the desktop (%d x %d): scale %d\n",
                         display_scale, desktop_w, desktop_h, scale);
        result = set_gfx_mode(card, picture_w * scale, picture_h * scale, 0, 0);
    } else if (card == GFX_AUTODETECT || card == GFX_AUTODETECT_FULLSCREEN) {
        // The desktop's own size, so that the monitor's mode never changes.
        scale = scale_fitting(desktop_w, desktop_h);
        result = set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, desktop_w, desktop_h, 0, 0);
    } else {
        result = set_gfx_mode(card, picture_w, picture_h, 0, 0);
    }
    if (result == 0) {
        game_screen = true;
        place_picture(scale);
    }
    mode_set_ms.store(now_ms());
    return result;
}

BITMAP* sys_headless_display(int scale) {
    if (sysmode != sys_mode::headless) return nullptr;
    if (headless_display) destroy_bitmap(headless_display);
    if (wide) destroy_bitmap(wide);
    headless_display = wide = nullptr;
    shown_scale = 1;
    forget_shown();
    if (!valid_scale(scale)) return nullptr;
    headless_display = create_bitmap_ex(8, picture_w * scale, picture_h * scale);
    wide = create_bitmap_ex(8, picture_w * scale, picture_h * scale);
    shown_scale = scale;
    forget_shown();
    return headless_display;
}

void sys_watch_keys() {
    if (sysmode == sys_mode::headless) return;
    LOCK_FUNCTION(on_key_lowlevel);
    LOCK_FUNCTION(on_key_buffered);
    // After the key table's watch (key_watch_repeats): F11 is taken here, every other key
    // goes on to it.
    if (keyboard_lowlevel_callback != on_key_lowlevel) next_lowlevel = keyboard_lowlevel_callback;
    if (keyboard_callback != on_key_buffered) next_buffered = keyboard_callback;
    keyboard_lowlevel_callback = on_key_lowlevel;
    keyboard_callback = on_key_buffered;
}

void sys_set_palette(const RGB* pal) {
    if (!pal) return;
    forget_shown();  // also called after a change of screen mode
    set_shown_palette(pal);
}

namespace {
// The library's fade steps the palette at most once per retrace (simulated on X11, 70 a
// second) but spins between the steps: half a core for the 1.8 s of the slowest fade. The
// same steps at the same moments, counted from the clock, with a sleep to the next tick
// between them. (The library's retrace counter is no help here: with no timer of the game's
// own installed, the library's timer thread moves it only every 27 ms or so.)
constexpr long long retraces_per_second = 70;

// Retraces since the clock's start, as the library's free-running retrace counter.
long long retraces_now() { return monotonic_ns() * retraces_per_second / 1000000000LL; }

// `from_shown`: the screen shows `from` already, so its first step need not be set again.
void fade_between(const RGB* from, const RGB* to, int speed, bool from_shown) {
    PALETTE temp;
    std::memcpy(temp, from, sizeof temp);
    const long long start = retraces_now();
    int last = from_shown ? 0 : -1, c = 0;
    while ((c = static_cast<int>(retraces_now() - start) * speed / 2) < 64) {
        if (c != last) {
            fade_interpolate(from, to, temp, c, 0, PAL_SIZE - 1);
            set_palette_range(temp, 0, PAL_SIZE - 1, FALSE);
            last = c;
        }
        // On to the retrace of the next step (the ticks between are counted there).
        const long long next = start + (2LL * (c + 1) + speed - 1) / speed;
        take_quit_request();
        serve_display();
        if (frame_clock_running) sleep_until(next * 1000000000LL / retraces_per_second + 1);
        else sys_wait_tick();
    }
    set_shown_palette(to);
}
}  // namespace

void sys_fade_in(const RGB* pal, int speed) {
    if (!pal) return;
    mark_first_picture();
    // Headless: no retrace to wait on; the palette is there at once.
    if (sysmode == sys_mode::headless) {
        set_shown_palette(pal);
        return;
    }
    show_stale();
    if (speed > 0 && speed <= 64) fade_between(black_palette, pal, speed, false);
    else fade_in(pal, speed);
}

void sys_fade_out(int speed) {
    if (sysmode == sys_mode::headless) {
        set_shown_palette(black_palette);
        return;
    }
    show_stale();
    if (speed > 0 && speed <= 64) {
        PALETTE now;
        get_palette(now);
        fade_between(now, black_palette, speed, true);
    } else {
        fade_out(speed);
    }
}

bool sys_keypressed() {
    if (sysmode == sys_mode::headless) return !key_queue.empty();
    serve_display();
    return keypressed();
}

int sys_readkey() {
    if (sysmode == sys_mode::headless) {
        // Virtual time runs until the input hook delivers a key. An hour of virtual time
        // with no key means a test forgot to press one: stop rather than hang.
        long waited = 0;
        while (key_queue.empty()) {
            if (++waited > 3600L * ticks_per_second) {
                std::fprintf(stderr, "sys_readkey: no key in an hour of virtual time\n");
                std::abort();
            }
            sys_idle();
        }
        int k = key_queue.front();
        key_queue.pop_front();
        return k;
    }
    while (!keypressed()) sys_wait_tick();  // readkey alone may spin
    return readkey();
}

void sys_clear_keybuf() {
    if (sysmode == sys_mode::headless) key_queue.clear();
    else clear_keybuf();
}

void sys_simulate_keypress(int scancode_and_char) {
    if (sysmode == sys_mode::headless) key_queue.push_back(scancode_and_char);
    else simulate_keypress(scancode_and_char);
}

namespace {
// The library's dialogs (the file selector, the alert box) run a loop of their own that rests
// 1 ms between passes, a thousand passes a second. While one is open, the timer driver's rest
// sleeps shorter waits until the next frame instead (a pass a frame is what the picture shows,
// and the keys come through the key buffer); longer rests and rests with a callback stay the
// driver's own.
TIMER_DRIVER paced_timer;
TIMER_DRIVER* stock_timer = nullptr;

void rest_to_frame(unsigned int ms, void (*callback)()) {
    if (ms < static_cast<unsigned>(tick_ms) && !callback) sys_wait_frame();
    else stock_timer->rest(ms, callback);
}

struct paced_dialog {
    paced_dialog() {
        if (sysmode != sys_mode::real || !frame_clock_running || !timer_driver || !timer_driver->rest) return;
        stock_timer = timer_driver;
        paced_timer = *timer_driver;
        paced_timer.rest = rest_to_frame;
        timer_driver = &paced_timer;
    }
    ~paced_dialog() {
        if (stock_timer) timer_driver = stock_timer;
        stock_timer = nullptr;
    }
    paced_dialog(const paced_dialog&) = delete;
    paced_dialog& operator=(const paced_dialog&) = delete;
};
}  // namespace

namespace {
// The library's dialogs (the file selector, alert boxes) draw on the picture like the rest of
// the game; while one runs, its mouse is read in the picture's pixels and what it drew goes
// up every frame or so. The pointer is the window system's (it is not part of the picture, so
// it needs no scaling); without that, the library's own is drawn into the picture.
BITMAP* gui_seen = nullptr;  // the picture as last put up while a dialog runs
std::chrono::steady_clock::time_point gui_last_shown;
int (*library_mouse_x)() = nullptr;
int (*library_mouse_y)() = nullptr;
int (*library_mouse_b)() = nullptr;

int picture_mouse_x() {
    return std::clamp((library_mouse_x() - shown_x) / std::max(1, shown_scale), 0, picture_w - 1);
}
int picture_mouse_y() {
    return std::clamp((library_mouse_y() - shown_y) / std::max(1, shown_scale), 0, picture_h - 1);
}

// Called by the dialog once every pass: a good moment to put up what it drew.
int picture_mouse_b() {
    const auto now = std::chrono::steady_clock::now();
    if (gui_seen && shown && now - gui_last_shown >= std::chrono::milliseconds(15)) {
        gui_last_shown = now;
        acquire();
        put_changed_rows(shown, gui_seen, true);
        release();
    }
    return library_mouse_b();
}

struct dialog_on_picture {
    bool hardware_pointer = false;
    int screen_w_was = 0, screen_h_was = 0;
    dialog_on_picture() {
        picture();
        // The library centres its dialogs on SCREEN_W x SCREEN_H: the picture's size for now.
        screen_w_was = gfx_driver->w;
        screen_h_was = gfx_driver->h;
        gfx_driver->w = picture_w;
        gfx_driver->h = picture_h;
        show_stale();
        gui_seen = create_bitmap_ex(8, picture_w, picture_h);
        if (gui_seen) blit(shown, gui_seen, 0, 0, 0, 0, picture_w, picture_h);
        gui_last_shown = std::chrono::steady_clock::now();
        gui_set_screen(shown);
        library_mouse_x = gui_mouse_x;
        library_mouse_y = gui_mouse_y;
        library_mouse_b = gui_mouse_b;
        gui_mouse_x = picture_mouse_x;
        gui_mouse_y = picture_mouse_y;
        gui_mouse_b = picture_mouse_b;
        enable_hardware_cursor();
        show_mouse(screen);
        hardware_pointer = (gfx_capabilities & GFX_HW_CURSOR) != 0;
        if (!hardware_pointer) show_mouse(nullptr);  // the dialog shows the library's own
    }
    ~dialog_on_picture() {
        gfx_driver->w = screen_w_was;
        gfx_driver->h = screen_h_was;
        show_mouse(nullptr);
        disable_hardware_cursor();
        gui_mouse_x = library_mouse_x;
        gui_mouse_y = library_mouse_y;
        gui_mouse_b = library_mouse_b;
        gui_set_screen(nullptr);
        if (gui_seen) destroy_bitmap(gui_seen);
        gui_seen = nullptr;
        f11_pending.store(false);  // not while a dialog runs
        forget_shown();
        show_stale();
    }
    dialog_on_picture(const dialog_on_picture&) = delete;
    dialog_on_picture& operator=(const dialog_on_picture&) = delete;
};
}  // namespace

void sys_message(const char* text) {
    copy_message(text);
    forget_shown();
    if (sysmode == sys_mode::real) {
        allegro_message("%s", text ? text : "");
        count_ticks();  // the ticks that fell due while the box was shown
    }
}

void sys_alert(const char* text) {
    copy_message(text);
    forget_shown();
    if (sysmode == sys_mode::real && gfx_driver) {
        {
            const paced_dialog paced;
            std::optional<dialog_on_picture> on_picture;
            if (game_screen) on_picture.emplace();
            alert(text, nullptr, nullptr, "OK", nullptr, 'y', 0);
        }
        count_ticks();
    }
}

int sys_file_select(const char* title, char* path, const char* ext, int size) {
    if (!path || size <= 0) return 0;
    forget_shown();  // the selector draws over the screen
    int chosen = 0;
    if (sysmode == sys_mode::headless) {
        if (sys_file_select_answer && *sys_file_select_answer) {
            std::snprintf(path, static_cast<size_t>(size), "%s", sys_file_select_answer);
            chosen = 1;
        }
    } else if (gfx_driver) {
        // The selector in the game's font and colours (white on the night blue of the menu)
        // instead of the library's magenta on black, and wide enough for whole file names.
        // The library's own look comes back afterwards.
        FONT* const library_font = font;
        const int fg = gui_fg_color, mg = gui_mg_color, bg = gui_bg_color;
        if (sys_gui_font) font = sys_gui_font;
        gui_fg_color = makecol(255, 255, 255);
        gui_mg_color = makecol(136, 142, 158);
        gui_bg_color = makecol(24, 34, 76);
        {
            const paced_dialog paced;
            std::optional<dialog_on_picture> on_picture;
            if (game_screen) on_picture.emplace();
            chosen = file_select_ex(title, path, ext, size, 600, 440);
        }
        count_ticks();
        font = library_font;
        gui_fg_color = fg, gui_mg_color = mg, gui_bg_color = bg;
    }
    // The Escape that cancels the selector is the selector's: the menu behind it must not
    // take it as its own (it would move to "Exit").
    key_release(KEY_ESC);
    return chosen;
}
