// A gamepad's controls as the game's keys. The pad is read once a tick into the key table and
// the key buffer, the same held/pressed state the keyboard leaves there, so every rule of play
// and every menu takes a pad press exactly as it takes a key press.
#pragma once
#include "core/state.h"

constexpr int pad_axes = 16, pad_buttons = 32;

// One reading of a pad: axis positions -128..128 (the library's scale), buttons held.
struct PAD_RECORD {
    int axis[pad_axes];
    bool button[pad_buttons];
};

// Which axes and buttons mean what (the usual layout of the Linux driver for a modern pad:
// left stick on axes 0 and 1, the d-pad on axes 6 and 7; south button 0, east 1, Back 6,
// Start 7). An axis or button outside the record means none.
struct PAD_CONFIG {
    int stick_x, stick_y, dpad_x, dpad_y;
    int jump, back, select, start;
    int dead_zone;  // an axis nearer the middle than this is at rest
};
constexpr PAD_CONFIG default_pad_config = {0, 1, 6, 7, 0, 1, 6, 7, 40};
extern PAD_CONFIG pad_config;

// The pad's controls as the game sees them.
enum pad_control { pad_left, pad_right, pad_up, pad_down, pad_jump, pad_back, pad_select, pad_start, pad_controls };
struct PAD_HELD {
    bool held[pad_controls];
};
PAD_HELD pad_held(const PAD_RECORD& pad, const PAD_CONFIG& config);

// Where a control acts: in play (walk, jump, P, Escape), in the menus (arrows, Enter, Escape)
// or in the quit prompt (Y, N).
enum class pad_use { play, menu, prompt };
struct PAD_KEYS {
    int scancode[pad_controls];  // 0: the control does nothing here
};
PAD_KEYS pad_keys(pad_use use, const CONTROLS& keys);

// One reading into the key table: a control that goes down sets its key's entry and puts one
// press into the key buffer; a control that comes up clears the entry it set (unless the
// keyboard holds that key). A control still down sets nothing again, so a rule that releases
// the entry (the jump at landing) sees it released until the control is pressed anew.
void pad_feed(const PAD_HELD& now, const PAD_KEYS& keys);
// Let go of every entry the pad set, without taking the controls still down as new presses
// later (the key configuration takes keys only).
void pad_forget();
// Back to no control down and no entry set (tests).
void pad_feed_reset();
