/*
 * Gives keys an empty body, so calling it changes nothing.
 */
#include "core/keys.h"
void keys() {}
