/*
 * Turns readings of a pad into key presses. pad_held reduces axes and buttons to one flag per
 * control, pad_keys chooses a scancode for each control, and pad_feed compares the flags with the
 * previous reading and acts only on changes. The previous flags and the scancodes set are kept
 * here between calls.
 */
#include "core/padmap.h"

#include <allegro.h>

#include "core/keytable.h"
#include "core/sys.h"

PAD_CONFIG pad_config = default_pad_config;

namespace {

bool was_down[pad_controls];
int set_by_pad[pad_controls];  // the entry each control set when it went down (0: none)

int axis_of(const PAD_RECORD& pad, int n) { return n >= 0 && n < pad_axes ? pad.axis[n] : 0; }
bool button_of(const PAD_RECORD& pad, int n) { return n >= 0 && n < pad_buttons && pad.button[n]; }

void let_go(int control) {
    // Uses the scancode stored at the press, not the present mapping, so a switch from play to
    // menu in mid-press still releases the right key.
    const int sc = set_by_pad[control];
    if (sc > 0 && sc < KEY_MAX && !key_down(sc)) key[sc] = 0;
    set_by_pad[control] = 0;
}

}  // namespace

PAD_HELD pad_held(const PAD_RECORD& pad, const PAD_CONFIG& c) {
    const int x_stick = axis_of(pad, c.stick_x), y_stick = axis_of(pad, c.stick_y);
    const int x_pad = axis_of(pad, c.dpad_x), y_pad = axis_of(pad, c.dpad_y);
    const int dz = c.dead_zone;
    PAD_HELD h{};
    // The comparison is strict: with a dead zone of 40, -40 is at rest and -41 is left.
    h.held[pad_left] = x_stick < -dz || x_pad < -dz;
    h.held[pad_right] = x_stick > dz || x_pad > dz;
    h.held[pad_up] = y_stick < -dz || y_pad < -dz;
    h.held[pad_down] = y_stick > dz || y_pad > dz;
    h.held[pad_jump] = button_of(pad, c.jump);
    h.held[pad_back] = button_of(pad, c.back);
    h.held[pad_select] = button_of(pad, c.select);
    h.held[pad_start] = button_of(pad, c.start);
    return h;
}

PAD_KEYS pad_keys(pad_use use, const CONTROLS& k) {
    switch (use) {
    case pad_use::play: return {{k.left, k.right, 0, 0, k.jump, 0, KEY_ESC, KEY_P}};
    case pad_use::menu: return {{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC, KEY_ENTER}};
    case pad_use::prompt: return {{0, 0, 0, 0, KEY_Y, KEY_N, KEY_N, 0}};
    }
    return {};
}

void pad_feed(const PAD_HELD& now, const PAD_KEYS& keys) {
    for (int c = 0; c < pad_controls; ++c) {
        const bool down = now.held[c];
        if (down && !was_down[c]) {
            const int sc = keys.scancode[c];
            if (sc > 0 && sc < KEY_MAX) {
                key_hold(sc);
                // The scancode goes in the high byte; the low byte, the character, stays 0.
                sys_simulate_keypress(sc << 8);
                set_by_pad[c] = sc;
            }
        } else if (!down && was_down[c]) {
            let_go(c);
        }
        // Recorded even when the scancode is 0, so a control held while the mapping changes is no
        // new press.
        was_down[c] = down;
    }
}

void pad_forget() {
    for (int c = 0; c < pad_controls; ++c) let_go(c);
}

void pad_feed_reset() {
    for (int c = 0; c < pad_controls; ++c) {
        was_down[c] = false;
        set_by_pad[c] = 0;
    }
}
