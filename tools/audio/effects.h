// The fourteen sound effects, in sfx object order (0..13).
#pragma once
#include <string>
#include <vector>

#include "synth.h"

namespace synth {

struct effect {
    std::string name;
    int rate;    // stored sample rate
    wave samples;
};

std::vector<effect> make_effects();

}  // namespace synth
