// The keyboard pass of play, once per tick.
#pragma once
#include "core/keytable.h"

void keys();
