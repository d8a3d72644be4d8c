// The library's background thread, paced by the clock instead of a 1 ms poll.
//
// On Unix, Allegro 4.4 runs its background work (reading the X events into the key table,
// an XSync round trip, mixing the sound) from one thread that calls the registered functions
// once per 10 ms; but its stock manager finds out whether 10 ms have passed by waking every
// millisecond from a select() call, a thousand wake-ups a second for a hundred of work. That
// was more processor time than the game's own in play. Before allegro_init() the game fills
// the manager record the library is about to start (`_bg_man_pthreads`, declared by the
// installed headers) with one that does the same work under the same lock, but sleeps on an
// absolute deadline until each 10 ms boundary. The lock order stays the library's: the thread
// takes its own interrupt lock, then the functions take theirs (a manager driven by an Allegro
// timer would take them the other way round, and can deadlock).
//
// The record's layout belongs to the library's version, so this is done only for the 4.4
// series it was written against, checked when built and again against the library that is
// loaded; anything else keeps the stock manager, as does a thread that cannot be started.
//
// The X part of that work is the library's input pass: an XSync round trip, then the events it
// brought in. A hundred round trips a second cost more than the game's drawing while nothing
// happens at all, so the pass goes through the library's own input hook (`_xwin_input_handler`,
// declared by xalleg.h): each 10 ms it sends what the game drew and reads what the server has
// sent without a round trip, and runs the library's whole pass only when an event is there
// (or while the library moves the pointer itself).
#include "core/sys.h"

#include <cstring>

#if defined(ALLEGRO_UNIX) && defined(ALLEGRO_HAVE_LIBPTHREAD) && ALLEGRO_VERSION == 4 && ALLEGRO_SUB_VERSION == 4
#define KIPO_PACED_BACKGROUND 1
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <pthread.h>
#include <xalleg.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#endif

#ifdef KIPO_PACED_BACKGROUND
namespace {

constexpr int max_funcs = 16;       // as many as the stock manager takes
constexpr long period_ns = 10000000L;  // the library's background period, 10 ms
constexpr long late_ns = 2 * period_ns;  // later than this: start afresh, never a burst

bg_manager stock;  // the library's own manager, kept as the fallback
bg_func funcs[max_funcs];
int func_count = 0;  // one past the highest slot in use

pthread_t thread;
std::atomic<bool> alive{false};
pthread_mutex_t cli_mutex;
pthread_cond_t cli_cond;
std::atomic<int> cli_count{0};  // interrupts disabled while above 0 (changed under cli_mutex)

void add_ns(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

void* background(void*) {
    // Signals belong to the game's thread, as with the stock manager.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (alive.load()) {
        add_ns(next, period_ns);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (ns_of(now) - ns_of(next) > late_ns) next = now;  // a stopped or starved process

        pthread_mutex_lock(&cli_mutex);
        while (cli_count > 0) pthread_cond_wait(&cli_cond, &cli_mutex);
        for (int i = 0; i < func_count; ++i)
            if (funcs[i]) funcs[i](1);
        pthread_mutex_unlock(&cli_mutex);
    }
    return nullptr;
}

// Called by the library under its X lock, once a background pass.
void x_input() {
    Display* d = _xwin.display;
    if (!d) return;
    if (_xwin.mouse_warped || XEventsQueued(d, QueuedAfterFlush) > 0) _xwin_private_handle_input();
}

void paced_enable() {
    pthread_mutex_lock(&cli_mutex);
    if (--cli_count == 0) pthread_cond_signal(&cli_cond);
    pthread_mutex_unlock(&cli_mutex);
}

void paced_disable() {
    pthread_mutex_lock(&cli_mutex);
    ++cli_count;
    pthread_mutex_unlock(&cli_mutex);
}

// Read without the lock, which a background function may be running under.
int paced_disabled() { return cli_count.load(); }

int paced_register(bg_func f) {
    paced_disable();
    int i = 0;
    while (i < max_funcs && funcs[i]) ++i;
    const int result = i < max_funcs ? 0 : -1;
    if (i < max_funcs) {
        funcs[i] = f;
        if (i == func_count) ++func_count;
    }
    paced_enable();
    return result;
}

int paced_unregister(bg_func f) {
    paced_disable();
    int i = 0;
    while (i < func_count && funcs[i] != f) ++i;
    const int result = i < func_count ? 0 : -1;
    if (i < func_count) {
        funcs[i] = nullptr;
        while (func_count > 0 && !funcs[func_count - 1]) --func_count;
    }
    paced_enable();
    return result;
}

void paced_exit() {
    if (!alive.exchange(false)) return;
    // A background function that ends the process (Xlib does, when the display goes away)
    // reaches here on the thread itself, under the interrupt lock: leave both be.
    if (pthread_equal(pthread_self(), thread)) return;
    pthread_join(thread, nullptr);
    pthread_cond_destroy(&cli_cond);
    pthread_mutex_destroy(&cli_mutex);
}

int paced_init() {
    for (bg_func& f : funcs) f = nullptr;
    func_count = 0;
    cli_count = 0;
    pthread_mutex_init(&cli_mutex, nullptr);
    pthread_cond_init(&cli_cond, nullptr);
    alive.store(true);
    if (pthread_create(&thread, nullptr, background, nullptr) == 0) return 0;
    alive.store(false);
    pthread_cond_destroy(&cli_cond);
    pthread_mutex_destroy(&cli_mutex);
    // No thread of our own: the library's manager after all.
    _bg_man_pthreads = stock;
    return stock.init();
}

}  // namespace
#endif

bool sys_pace_background() {
#ifdef KIPO_PACED_BACKGROUND
    // The headers built against and the library loaded must both be of the 4.4 series.
    static const char series[] = "Allegro 4.4.";
    if (std::strncmp(allegro_id, series, sizeof series - 1) != 0) return false;
    if (_bg_man_pthreads.init == paced_init) return true;
    if (!_xwin_input_handler) _xwin_input_handler = x_input;  // never over another driver's
    stock = _bg_man_pthreads;
    _bg_man_pthreads.init = paced_init;
    _bg_man_pthreads.exit = paced_exit;
    _bg_man_pthreads.register_func = paced_register;
    _bg_man_pthreads.unregister_func = paced_unregister;
    _bg_man_pthreads.enable_interrupts = paced_enable;
    _bg_man_pthreads.disable_interrupts = paced_disable;
    _bg_man_pthreads.interrupts_disabled = paced_disabled;
    return true;
#else
    return false;
#endif
}
