// The gamepad at the platform edge: the library's joystick driver in the game, a record that
// the tests set in headless mode. Read once a tick into the key table (core/padmap.h).
#pragma once
#include "core/padmap.h"

// Real mode: look for a pad (the Linux joystick driver's /dev/input/js*). Without one nothing
// changes and nothing is shown.
void pad_install();
// The first pad's controls now; false when there is none.
bool pad_sample(PAD_RECORD& out);
// Sample the pad and feed it into the key table for this use (once a tick, or once a pass of
// a menu). Without a pad it does nothing.
void pad_tick(pad_use use);

// Headless: the pad a test holds (plugged in when pad_fake_plugged).
extern PAD_RECORD pad_fake;
extern bool pad_fake_plugged;
