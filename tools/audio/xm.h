// A FastTracker II module (XM, format version 0x0104) as plain records, and its writer.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xm {

constexpr uint8_t key_off = 97;  // the note that releases a voice
constexpr int max_envelope_points = 12;

struct envelope {
    std::vector<std::pair<int, int>> points;  // (tick, level 0..64), ticks rising, first at 0
    int sustain = -1;                         // point index held until key-off, -1 none
    int loop_start = -1, loop_end = -1;
};

struct sample {
    std::string name;
    std::vector<int16_t> data;  // 16-bit mono
    uint32_t loop_start = 0, loop_length = 0;  // in sample frames; length 0: no loop
    int volume = 64;                           // 0..64
    int finetune = 0;                          // -128..127, 1/128 semitone
    int panning = 128;                         // 0..255
    int relative_note = 0;                     // semitones against C-4 at 8363 Hz
};

struct instrument {
    std::string name;
    sample smp;
    envelope volume, panning;
    int vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    int fadeout = 0;  // 0..0xfff, volume lost per tick after key-off
};

struct cell {
    uint8_t note = 0;        // 1..96 (1 = C-0, 49 = C-4), key_off, 0 none
    uint8_t instrument = 0;  // 1-based, 0 none
    uint8_t volume = 0;      // volume column: 0x10 + 0..64 sets the volume, 0 none
    uint8_t effect = 0, param = 0;
};

struct pattern {
    int rows = 64;
    std::vector<cell> cells;  // rows * channels, row-major
};

struct module {
    std::string name, tracker;
    int channels = 8;
    int speed = 6, bpm = 125;
    int restart = 0;               // order to loop back to
    std::vector<uint8_t> orders;   // pattern numbers
    std::vector<pattern> patterns;
    std::vector<instrument> instruments;
};

// The module in XM's byte layout: packed patterns, 16-bit delta-coded samples.
std::vector<uint8_t> write(const module& m);

// Relative note and finetune that make note C-4 play a sample at `rate` Hz.
void tune_sample(sample& s, double rate);

}  // namespace xm
