// Kipo's theme, composed here as data: a chord progression and a lead melody in sections
// A A' B A'', played by eight channels (lead, its echo, bass, three pad voices, kick and
// snare, hi-hat). A four-bar intro plays once; the song then loops from the first A, and
// the last bar of A'' is the same turnaround as the end of the intro, so the seam is
// not heard.
#include "tune.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "synth.h"

namespace {

using synth::pi;

constexpr int rows_per_bar = 16;  // sixteenth notes
constexpr int bars_per_pattern = 4;
constexpr int rows_per_pattern = rows_per_bar * bars_per_pattern;
constexpr int cycle = 64;                  // frames in one cycle of a looped wave
constexpr double c4_hz = 261.6255653;
constexpr double drum_rate = 22050;

enum channel { lead, echo, bass, pad1, pad2, pad3, drums, hats, channels };

// Where each voice sits in the stereo field (XM panning, 0 left, 0x80 centre, 0xff right):
// bass, kick and snare in the middle, the lead left of it with its echo answering from the
// right, the three pad voices spread wide, the hi-hat a little right.
constexpr uint8_t pan_lead = 0x40, pan_echo = 0xd0, pan_hats = 0xa8;
constexpr uint8_t pan_pads[3] = {0x18, 0x80, 0xe8};
enum instrument_no { i_lead = 1, i_bass, i_pad, i_kick, i_snare, i_hat, i_open_hat };

// ---- instruments ----------------------------------------------------------------------

std::vector<int16_t> pcm(const synth::wave& w, double gain) {
    std::vector<int16_t> out;
    for (double v : w) out.push_back(synth::to_pcm16(v * gain));
    return out;
}

// `cycles` whole periods of `shape` in `frames` frames: loops without a seam.
xm::sample looped(const char* name, int frames, double (*shape)(double)) {
    synth::wave w(frames);
    for (int i = 0; i < frames; ++i) w[i] = shape(static_cast<double>(i) / cycle);
    xm::sample s;
    s.name = name;
    s.data = pcm(w, 0.64 / synth::peak(w));
    s.loop_start = 0;
    s.loop_length = frames;
    xm::tune_sample(s, c4_hz * cycle);
    return s;
}

double lead_wave(double p) { return synth::pulse(p, 0.25, 14) * 0.8 + 0.2 * std::sin(2 * pi * p); }
double bass_wave(double p) { return 0.6 * synth::triangle(p, 9) + 0.4 * synth::saw(p, 6); }
// Three slightly detuned saws in one long loop: 127, 128 and 129 periods in 128 cycles'
// room, so the chorus beats slowly and still loops exactly.
double pad_wave(double p) {
    const double q = p / 128.0;  // 0..1 over the whole loop
    return synth::saw(q * 127, 7) + synth::saw(q * 128, 7) + synth::saw(q * 129, 7);
}

xm::sample drum(const char* name, const synth::wave& w) {
    xm::sample s;
    s.name = name;
    synth::wave v = w;
    synth::fade_ends(v, static_cast<int>(drum_rate), 0.0005, 0.004);
    s.data = pcm(v, 0.68 / synth::peak(v));
    xm::tune_sample(s, drum_rate);
    return s;
}

synth::wave kick_wave() {
    synth::wave w(static_cast<size_t>(0.30 * drum_rate));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = i / drum_rate, f = 48 + 110 * std::exp(-t / 0.03);
        w[i] = synth::attack_decay(t, 0.001, 0.12) * std::sin(2 * pi * phase);
        phase += f / drum_rate;
    }
    return w;
}

synth::wave snare_wave() {
    synth::wave w(static_cast<size_t>(0.22 * drum_rate));
    synth::rng r(1234);
    synth::highpass hp(900, static_cast<int>(drum_rate));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = i / drum_rate;
        w[i] = 0.75 * synth::attack_decay(t, 0.001, 0.055) * hp(r.uniform()) +
               0.45 * synth::attack_decay(t, 0.001, 0.04) * std::sin(2 * pi * 185 * t);
    }
    return w;
}

synth::wave hat_wave(double seconds, double tau, uint32_t seed) {
    synth::wave w(static_cast<size_t>(seconds * drum_rate));
    synth::rng r(seed);
    synth::highpass hp(6500, static_cast<int>(drum_rate));
    synth::highpass hp2(6500, static_cast<int>(drum_rate));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = synth::attack_decay(i / drum_rate, 0.0005, tau) * hp2(hp(r.uniform()));
    return w;
}

std::vector<xm::instrument> instruments() {
    std::vector<xm::instrument> v(7);
    xm::instrument& ld = v[i_lead - 1];
    ld.name = "lead pulse";
    ld.smp = looped("pulse 25%", cycle, lead_wave);
    ld.volume = {{{0, 64}, {3, 56}, {16, 46}, {48, 40}}, 3};
    ld.fadeout = 0x500;
    ld.vibrato_type = 0;
    ld.vibrato_sweep = 32;
    ld.vibrato_depth = 3;
    ld.vibrato_rate = 10;

    xm::instrument& bs = v[i_bass - 1];
    bs.name = "pluck bass";
    bs.smp = looped("bass", cycle, bass_wave);
    bs.volume = {{{0, 64}, {4, 52}, {20, 32}, {60, 0}}, -1};
    bs.fadeout = 0x800;

    xm::instrument& pd = v[i_pad - 1];
    pd.name = "soft pad";
    pd.smp = looped("chorus saw", cycle * 128, pad_wave);
    pd.volume = {{{0, 0}, {10, 48}, {40, 40}}, 2};
    pd.fadeout = 0x300;

    v[i_kick - 1].name = "kick";
    v[i_kick - 1].smp = drum("kick", kick_wave());
    v[i_snare - 1].name = "snare";
    v[i_snare - 1].smp = drum("snare", snare_wave());
    v[i_hat - 1].name = "closed hat";
    v[i_hat - 1].smp = drum("hat", hat_wave(0.07, 0.015, 99));
    v[i_open_hat - 1].name = "open hat";
    v[i_open_hat - 1].smp = drum("open hat", hat_wave(0.30, 0.09, 77));
    return v;
}

// ---- the score ------------------------------------------------------------------------

// MIDI number (60 = middle C) from a name like "C5", "A#4"; "r" is a rest.
int midi_of(const std::string& n) {
    static const std::map<char, int> step = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    size_t i = 0;
    int m = step.at(n[i++]);
    if (n[i] == '#') { ++m; ++i; }
    return m + 12 * (std::stoi(n.substr(i)) + 1);
}

uint8_t xm_note(int midi) { return static_cast<uint8_t>(midi - 11); }  // 60 -> C-4 (49)

struct chord {
    int root;        // bass note, MIDI
    int voices[3];   // pad voicing, MIDI
};
const std::map<std::string, chord>& chords() {
    static const std::map<std::string, chord> c = {
        {"C", {36, {60, 64, 67}}},  {"Em", {40, {59, 64, 67}}}, {"F", {41, {60, 65, 69}}},
        {"G", {43, {59, 62, 67}}},  {"G7", {43, {59, 65, 67}}}, {"Am", {45, {60, 64, 69}}},
        {"Dm", {38, {62, 65, 69}}}, {"C7", {36, {58, 64, 67}}},
    };
    return c;
}

// One section: its chords ("C:16 Dm:8 G:8", lengths in rows), its melody ("C5:3 r:1 ...")
// and the style of the accompaniment.
enum class style { intro, verse, bridge };
struct section {
    const char* harmony;
    const char* melody;
    style feel;
    bool fill;  // a snare fill in the last bar, leading into what follows
};

struct song {
    int rows = 0;
    std::vector<xm::cell> cells;  // rows * channels
    xm::cell& at(int row, int ch) { return cells.at(static_cast<size_t>(row) * channels + ch); }
    void grow(int to) {
        rows = to;
        cells.resize(static_cast<size_t>(rows) * channels);
    }
};

void put(song& s, int row, int ch, uint8_t note, uint8_t ins, int vol, uint8_t fx = 0, uint8_t param = 0) {
    xm::cell& c = s.at(row, ch);
    c.note = note;
    c.instrument = note == xm::key_off ? 0 : ins;
    c.volume = note == xm::key_off ? 0 : static_cast<uint8_t>(0x10 + vol);
    c.effect = fx;
    c.param = param;
}

std::vector<std::pair<std::string, int>> tokens(const char* text) {
    std::vector<std::pair<std::string, int>> out;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        const size_t colon = t.find(':');
        out.emplace_back(t.substr(0, colon), std::stoi(t.substr(colon + 1)));
    }
    return out;
}

int length_of(const char* text) {
    int n = 0;
    for (const auto& t : tokens(text)) n += t.second;
    return n;
}

void write_melody(song& s, int start, const char* text) {
    int row = start;
    for (const auto& [name, len] : tokens(text)) {
        if (name == "r")
            put(s, row, lead, xm::key_off, 0, 0);
        else
            put(s, row, lead, xm_note(midi_of(name)), i_lead, 44, 0x08, pan_lead);
        row += len;
    }
}

void write_bass(song& s, int row, int len, int root, style feel) {
    // Offsets from the chord's first row: (row, interval above the root).
    static const std::pair<int, int> verse[] = {{0, 0}, {2, 12}, {4, 7}, {6, 12},
                                                {8, 0}, {10, 12}, {12, 7}, {14, 12}};
    static const std::pair<int, int> bridge[] = {{0, 0}, {3, 0}, {6, 12}, {8, 7},
                                                 {11, 7}, {14, 12}};
    static const std::pair<int, int> intro[] = {{0, 0}, {6, 0}, {8, 12}, {14, 7}};
    const std::pair<int, int>* p = verse;
    int n = 8;
    if (feel == style::bridge) { p = bridge; n = 6; }
    if (feel == style::intro) { p = intro; n = 4; }
    for (int i = 0; i < n; ++i)
        if (p[i].first < len)
            put(s, row + p[i].first, bass, xm_note(root + p[i].second), i_bass, p[i].first % 4 ? 40 : 50);
}

void write_pads(song& s, int row, const chord& c) {
    for (int v = 0; v < 3; ++v)
        put(s, row, pad1 + v, xm_note(c.voices[v]), i_pad, 18, 0x08, pan_pads[v]);
}

void write_drums(song& s, int bar_row, style feel, bool fill_bar, bool open_hat) {
    const int kick_rows_verse[] = {0, 8, 10}, kick_rows_bridge[] = {0, 6, 8};
    const int* kicks = feel == style::bridge ? kick_rows_bridge : kick_rows_verse;
    for (int i = 0; i < 3; ++i) {
        if (feel == style::intro && i == 2) continue;
        put(s, bar_row + kicks[i], drums, xm_note(60), i_kick, i ? 46 : 56);
    }
    if (feel != style::intro || fill_bar) {
        put(s, bar_row + 4, drums, xm_note(60), i_snare, 44);
        if (!fill_bar) put(s, bar_row + 12, drums, xm_note(60), i_snare, 44);
    }
    if (fill_bar) {  // a rising roll over the last half bar
        const int roll[] = {8, 10, 12, 13, 14, 15};
        for (int i = 0; i < 6; ++i) put(s, bar_row + roll[i], drums, xm_note(60), i_snare, 26 + i * 5);
    }
    const int step = feel == style::bridge ? 1 : 2;
    for (int r = 0; r < rows_per_bar; r += step) {
        const bool on_beat = r % 4 == 0;
        if (open_hat && r == 14)
            put(s, bar_row + r, hats, xm_note(60), i_open_hat, 22, 0x08, pan_hats);
        else
            put(s, bar_row + r, hats, xm_note(60), i_hat, on_beat ? 26 : (r % 2 ? 12 : 18), 0x08, pan_hats);
    }
}

void write_section(song& s, const section& sec) {
    const int start = s.rows;
    const int len = length_of(sec.harmony);
    if (len % rows_per_pattern || length_of(sec.melody) != len)
        throw std::runtime_error(std::string("section of uneven length: ") + sec.melody);
    s.grow(start + len);
    int row = start;
    for (const auto& [name, n] : tokens(sec.harmony)) {
        const chord& c = chords().at(name);
        write_bass(s, row, n, c.root, sec.feel);
        write_pads(s, row, c);
        row += n;
    }
    for (int bar = 0; bar < len / rows_per_bar; ++bar) {
        const bool last = bar == len / rows_per_bar - 1;
        write_drums(s, start + bar * rows_per_bar, sec.feel, last && sec.fill, bar % 4 == 3);
    }
    write_melody(s, start, sec.melody);
}

// The lead again, three rows (a dotted eighth) later, quieter and on the other side. The
// intro's last bar carries the same turnaround as the song's last bar, so the echo that
// spills into the first A is the same on the first pass and after every loop.
void write_echo(song& s) {
    constexpr int delay = 3;
    for (int r = delay; r < s.rows; ++r) {
        const xm::cell& c = s.at(r - delay, lead);
        if (!c.note) continue;
        if (c.note == xm::key_off)
            put(s, r, echo, xm::key_off, 0, 0);
        else
            put(s, r, echo, c.note, i_lead, 16, 0x08, pan_echo);
    }
}

// Bars are written one to a line: four lines to a pattern.
const section intro = {
    "C:16 F:16 G:16 G7:16",
    "r:16 "
    "r:16 "
    "r:16 "
    "r:8 G5:2 F5:2 E5:2 D5:2",
    style::intro, true};

const section verse_a = {
    "C:16 Em:16 F:16 G:16 C:16 Am:16 Dm:8 G:8 C:16",
    "C5:3 E5:1 G5:2 E5:2 C6:4 G5:4 "
    "B5:3 A5:1 G5:2 E5:2 G5:6 r:2 "
    "A5:3 C6:1 A5:2 F5:2 C6:4 A5:4 "
    "G5:2 F5:2 E5:2 D5:2 B4:4 D5:4 "
    "C5:3 E5:1 G5:2 E5:2 C6:4 E6:4 "
    "E6:3 D6:1 C6:2 A5:2 C6:4 A5:4 "
    "F5:2 A5:2 D6:4 D6:2 C6:2 B5:4 "
    "C6:4 G5:2 E5:2 C5:4 r:4",
    style::verse, false};

const section verse_a2 = {  // answers the first half higher and turns to F through C7
    "C:16 Em:16 F:16 G:16 C:16 Am:16 Dm:8 G:8 C:8 C7:8",
    "C5:3 E5:1 G5:2 E5:2 C6:4 G5:4 "
    "B5:3 A5:1 G5:2 E5:2 G5:6 r:2 "
    "A5:3 C6:1 A5:2 F5:2 C6:4 A5:4 "
    "G5:2 F5:2 E5:2 D5:2 B4:4 D5:4 "
    "E6:3 D6:1 C6:2 G5:2 E5:4 G5:4 "
    "A5:3 B5:1 C6:2 D6:2 E6:4 C6:4 "
    "D6:2 F6:2 E6:2 D6:2 B5:2 D6:2 G5:4 "
    "C6:8 A#5:2 G5:2 E5:2 C5:2",
    style::verse, true};

const section bridge_b = {  // longer notes, busier drums, ends on G7 stepping down to C
    "F:16 G:16 Em:16 Am:16 F:16 G:16 Dm:16 G7:16",
    "C6:6 A5:2 F5:4 A5:4 "
    "B5:6 G5:2 D5:4 G5:4 "
    "E6:6 D6:2 B5:4 G5:4 "
    "A5:4 C6:4 E6:6 r:2 "
    "D6:6 C6:2 A5:4 F5:4 "
    "D6:6 B5:2 G5:4 B5:4 "
    "F5:2 A5:2 D6:2 F6:2 E6:4 D6:4 "
    "B5:4 A5:2 G5:2 F5:2 E5:2 D5:4",
    style::bridge, true};

const section verse_a3 = {  // ornamented; its last bar is the intro's turnaround
    "C:16 Em:16 F:16 G:16 C:16 Am:16 Dm:8 G:8 C:8 G7:8",
    "C5:2 D5:1 E5:1 G5:2 E5:2 C6:2 D6:1 C6:1 G5:4 "
    "B5:3 A5:1 G5:2 E5:2 G5:2 A5:2 B5:4 "
    "A5:3 C6:1 A5:2 F5:2 C6:4 A5:4 "
    "G5:2 A5:2 B5:2 D6:2 B5:4 G5:4 "
    "C5:3 E5:1 G5:2 E5:2 C6:4 E6:4 "
    "E6:3 D6:1 C6:2 A5:2 C6:4 A5:4 "
    "F5:2 A5:2 D6:4 D6:2 C6:2 B5:4 "
    "C6:4 G5:2 E5:2 G5:2 F5:2 E5:2 D5:2",
    style::verse, true};

}  // namespace

xm::module make_tune() {
    song s;
    for (const section* sec : {&intro, &verse_a, &verse_a2, &bridge_b, &verse_a3}) write_section(s, *sec);
    const int loop_row = length_of(intro.harmony);
    write_echo(s);

    xm::module m;
    m.name = "Kipo theme";
    m.tracker = "Kipo mkaudio";
    m.channels = channels;
    m.speed = 6;
    m.bpm = 120;
    m.instruments = instruments();
    for (int p = 0; p < s.rows / rows_per_pattern; ++p) {
        xm::pattern pat;
        pat.rows = rows_per_pattern;
        for (int r = 0; r < rows_per_pattern; ++r)
            for (int ch = 0; ch < channels; ++ch) pat.cells.push_back(s.at(p * rows_per_pattern + r, ch));
        m.patterns.push_back(pat);
        m.orders.push_back(static_cast<uint8_t>(p));
    }
    m.restart = loop_row / rows_per_pattern;
    return m;
}
