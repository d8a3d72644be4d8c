#include "core/keytable.h"

#include <allegro.h>

bool key_held(int scancode) {
    return scancode >= 0 && scancode < KEY_MAX && key[scancode] != 0;
}

void key_release(int scancode) {
    if (scancode >= 0 && scancode < KEY_MAX) key[scancode] = 0;
}
