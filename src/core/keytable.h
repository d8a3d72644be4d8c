// The library's key-state table, read as held keys. A rule that must act once per press
// releases the key's entry itself (key_release).
#pragma once

// Whether the key with this scancode is held; a code outside the library's key table
// (a damaged settings file) reads as not held.
bool key_held(int scancode);

// Mark a key released in the key table (codes outside it are ignored). The entry stays
// released until the key is really let go and pressed again: the repeats that the window
// system sends while a key is held down do not set it again. Without the keyboard watch
// (tests, tools) it is simply cleared.
void key_release(int scancode);

// Real mode, after install_keyboard: watch every press and release of the keyboard so that a
// released entry stays released through the window system's key repeat.
void key_watch_repeats();

// One event as the library's low-level keyboard hook reports it (scancode, bit 7 set on a
// release), seen at `now_us` microseconds of a monotonic clock. The hook calls this after the
// library has updated the key table; tests call it with times of their own. Returns true when
// the press was a repeat of a released key and was undone.
bool key_event(int scancode_and_release, long long now_us);

// Whether the keyboard holds this key down, as far as the watched events tell (false without
// the watch).
bool key_down(int scancode);

// Forget every release and every key seen down (a fresh start for tests).
void key_watch_reset();

// A release and a press of one key closer together than this are the window system's repeat.
constexpr long long key_repeat_gap_us = 5000;
// A key seen down and silent this long was let go without its release reaching the game; the
// window system repeats a held key well within it (a delay under a second, then every 30 to
// 100 ms).
constexpr long long key_unseen_release_us = 1500000;

// Set a key's entry as a press would (a gamepad's press); a release mark on it is dropped.
void key_hold(int scancode);
