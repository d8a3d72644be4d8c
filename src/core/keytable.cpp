#include "core/keytable.h"

#include <allegro.h>

#include <atomic>
#include <ctime>

namespace {

// Shared with the library's keyboard thread, which runs the hook.
std::atomic<bool> released[KEY_MAX];      // released by a rule, not yet let go and pressed again
std::atomic<bool> down[KEY_MAX];          // held down, by the events seen
std::atomic<long long> let_go_us[KEY_MAX];  // when the key was last let go (0: never)
std::atomic<long long> pressed_us[KEY_MAX];  // when a press (or repeat) of it was last seen
// The scancode whose press the hook just undid, for the key buffer's hook that the library calls
// next for the same press on the same thread. Per thread: a press the game itself puts into the
// buffer (sys_simulate_keypress) is never taken for it.
thread_local int undone_press = -1;

bool in_table(int scancode) { return scancode >= 0 && scancode < KEY_MAX; }

long long monotonic_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void on_key_event(int scancode) { key_event(scancode, monotonic_us()); }
END_OF_FUNCTION(on_key_event)

// The key buffer's side of an undone repeat: its press is not queued either, so a held key
// cannot end the pause screen by repeating.
int on_buffered_key(int k) {
    const int undone = undone_press;
    undone_press = -1;
    return undone >= 0 && (k >> 8) == undone ? 0 : k;
}
END_OF_FUNCTION(on_buffered_key)

}  // namespace

bool key_held(int scancode) { return in_table(scancode) && key[scancode] != 0; }

void key_release(int scancode) {
    if (!in_table(scancode)) return;
    // Marked first: a repeat that arrives between the two lines is undone all the same.
    released[scancode].store(true);
    key[scancode] = 0;
}

bool key_event(int scancode_and_release, long long now_us) {
    const int scancode = scancode_and_release & 0x7f;
    undone_press = -1;
    if (!in_table(scancode)) return false;
    if (scancode_and_release & 0x80) {
        down[scancode].store(false);
        let_go_us[scancode].store(now_us);
        return false;
    }
    const bool was_down = down[scancode].exchange(true);
    const long long last_press = pressed_us[scancode].exchange(now_us);
    if (!released[scancode].load()) return false;
    // X11 repeats a held key as a release and a press at the same moment (or, with detectable
    // repeat, as presses alone): neither is a new press of a released key. A key seen down long
    // ago was let go unseen (the window lost the focus meanwhile): its press is new.
    const long long last = let_go_us[scancode].load();
    const bool repeated = was_down && now_us - last_press < key_unseen_release_us;
    const bool repeat = repeated || (last != 0 && now_us - last < key_repeat_gap_us);
    if (!repeat) {
        released[scancode].store(false);
        return false;
    }
    key[scancode] = 0;
    undone_press = scancode;
    return true;
}

bool key_down(int scancode) { return in_table(scancode) && down[scancode].load(); }

void key_watch_reset() {
    for (int k = 0; k < KEY_MAX; ++k) {
        released[k].store(false);
        down[k].store(false);
        let_go_us[k].store(0);
        pressed_us[k].store(0);
    }
    undone_press = -1;
}

void key_watch_repeats() {
    LOCK_FUNCTION(on_key_event);
    LOCK_FUNCTION(on_buffered_key);
    keyboard_lowlevel_callback = on_key_event;
    keyboard_callback = on_buffered_key;
}

void key_hold(int scancode) {
    if (!in_table(scancode)) return;
    released[scancode].store(false);
    key[scancode] = 1;
}
