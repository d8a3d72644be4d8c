// The hero's vertical motion for one tick: rising, falling, landing, springs, hazards.
#pragma once

void gravity();
