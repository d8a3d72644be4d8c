// The library's key-state table, read as held keys. A rule that must act once per press
// clears the key's entry itself.
#pragma once

// Whether the key with this scancode is held; a code outside the library's key table
// (a damaged settings file) reads as not held.
bool key_held(int scancode);
// Mark a key released in the key table (codes outside it are ignored).
void key_release(int scancode);
