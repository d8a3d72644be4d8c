// The keyboard pass of play, once per tick.
#pragma once

void keys();
