/*
 * Carries the gamepad's state into the key table: pad_tick takes a sample, works out the held
 * controls and feeds them to the keys of the given use. In headless mode pad_fake supplies the
 * sample instead of the joystick driver.
 */
#include "core/pad.h"

#include "core/sys.h"

PAD_RECORD pad_fake{};
bool pad_fake_plugged = false;

namespace {
bool installed = false;
}

void pad_install() {
    if (sysmode == sys_mode::headless || installed) return;
    // No pad is no error: the game is played with the keyboard as before.
    installed = install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0;
}

bool pad_sample(PAD_RECORD& out) {
    if (sysmode == sys_mode::headless) {
        if (!pad_fake_plugged) return false;
        out = pad_fake;
        return true;
    }
    if (!installed) return false;
    poll_joystick();
    out = PAD_RECORD{};
    const JOYSTICK_INFO& j = joy[0];
    // Axes are numbered on across sticks: after a first stick with two axes, the second starts at
    // axis 2.
    int n = 0;
    for (int s = 0; s < j.num_sticks; ++s)
        for (int a = 0; a < j.stick[s].num_axis && n < pad_axes; ++a) out.axis[n++] = j.stick[s].axis[a].pos;
    for (int b = 0; b < j.num_buttons && b < pad_buttons; ++b) out.button[b] = j.button[b].b != 0;
    return true;
}

void pad_tick(pad_use use) {
    PAD_RECORD r;
    if (!pad_sample(r)) return;
    pad_feed(pad_held(r, pad_config), pad_keys(use, p1_key));
}
