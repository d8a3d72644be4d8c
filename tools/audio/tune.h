// The game's one tune, sfx object 14.
#pragma once
#include "xm.h"

xm::module make_tune();
