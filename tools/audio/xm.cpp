/*
 * Turns a filled-in module record into the bytes of an XM file, built in memory so that a failed
 * check throws before anything is handed back. The writer checks the counts first, then emits the
 * module header, the patterns and the instruments, each instrument followed at once by its single
 * sample. The pitch helper stands apart from that path: it has to run on a sample while the module
 * is being put together, because the writer only copies the two pitch fields it sets.
 */
#include "xm.h"

#include <cmath>
#include <stdexcept>

#include "synth.h"

namespace xm {
namespace {

constexpr uint32_t module_header_size = 276;     // counted from the size field on
constexpr uint32_t instrument_header_size = 263; // what FastTracker II writes
constexpr uint32_t sample_header_size = 40;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The result is a separate buffer because the pattern header stores the packed size ahead of the
// data.
std::vector<uint8_t> pack(const pattern& p, int channels) {
    synth::bytes out;
    check(static_cast<int>(p.cells.size()) == p.rows * channels, "pattern size");
    for (const cell& c : p.cells) {
        // Always the packed form: a mask byte, then only the fields present.
        uint8_t mask = 0x80;
        // Zero stands for an absent field. Note 49, instrument 1, volume 0x3c, effect 8 and param
        // 0x40 give mask 0x9f and five bytes; an empty cell is the single byte 0x80. The field
        // order below must match the bit order.
        if (c.note) mask |= 0x01;
        if (c.instrument) mask |= 0x02;
        if (c.volume) mask |= 0x04;
        if (c.effect) mask |= 0x08;
        if (c.param) mask |= 0x10;
        out.u8(mask);
        if (c.note) out.u8(c.note);
        if (c.instrument) out.u8(c.instrument);
        if (c.volume) out.u8(c.volume);
        if (c.effect) out.u8(c.effect);
        if (c.param) out.u8(c.param);
    }
    return out.b;
}

// Writes the full table of 12 points, 48 bytes, however many are used; the real count goes out
// separately in write_instrument.
void write_envelope_points(synth::bytes& out, const envelope& e) {
    check(e.points.size() <= max_envelope_points, "envelope points");
    for (int i = 0; i < max_envelope_points; ++i) {
        const bool used = i < static_cast<int>(e.points.size());
        out.u16(used ? e.points[i].first : 0);
        out.u16(used ? e.points[i].second : 0);
    }
}

// Bit 0 turns the envelope on, bit 1 the sustain, bit 2 the loop. A sustain index of 2 without a
// loop gives 3.
uint8_t envelope_flags(const envelope& e) {
    if (e.points.empty()) return 0;
    return 1 | (e.sustain >= 0 ? 2 : 0) | (e.loop_start >= 0 ? 4 : 0);
}

// Emits 241 bytes, the size field included; write() then fills up to the 263 that the field
// promises.
void write_instrument(synth::bytes& out, const instrument& in) {
    const sample& s = in.smp;
    check(s.loop_start + s.loop_length <= s.data.size(), "sample loop");
    out.u32(instrument_header_size);
    out.text(in.name, 22);
    out.u8(0);   // type
    out.u16(1);  // one sample
    out.u32(sample_header_size);
    for (int i = 0; i < 96; ++i) out.u8(0);  // every note plays sample 0
    write_envelope_points(out, in.volume);
    write_envelope_points(out, in.panning);
    out.u8(in.volume.points.size());
    out.u8(in.panning.points.size());
    // Sustain and loop points: the volume triple, then the panning triple.
    for (const envelope* e : {&in.volume, &in.panning}) {
        // An index of -1 goes out as 0, and the clear bit in envelope_flags tells a player to
        // ignore it.
        out.u8(e->sustain < 0 ? 0 : e->sustain);
        out.u8(e->loop_start < 0 ? 0 : e->loop_start);
        out.u8(e->loop_end < 0 ? 0 : e->loop_end);
    }
    out.u8(envelope_flags(in.volume));
    out.u8(envelope_flags(in.panning));
    out.u8(in.vibrato_type);
    out.u8(in.vibrato_sweep);
    out.u8(in.vibrato_depth);
    out.u8(in.vibrato_rate);
    out.u16(in.fadeout);
}

}  // namespace

void tune_sample(sample& s, double rate) {
    double semis = 12.0 * std::log2(rate / 8363.0);
    int rel = static_cast<int>(std::floor(semis));
    // 22050 Hz lies about 16.78 semitones above 8363 Hz, giving relative note 16 and finetune 100.
    // Flooring keeps the remainder positive for lower rates too.
    int fine = static_cast<int>(std::lround((semis - rel) * 128.0));
    // A remainder just under one semitone can round to 128, which a signed byte cannot hold, so it
    // carries into the next semitone.
    if (fine >= 128) { fine -= 128; ++rel; }
    s.relative_note = rel;
    s.finetune = fine;
}

std::vector<uint8_t> write(const module& m) {
    check(m.channels >= 1 && m.channels <= 32, "channels");
    check(!m.orders.empty() && m.orders.size() <= 256, "orders");
    check(m.restart >= 0 && m.restart < static_cast<int>(m.orders.size()), "restart");
    check(m.patterns.size() <= 256 && m.instruments.size() <= 128, "counts");
    for (uint8_t o : m.orders) check(o < m.patterns.size(), "order names no pattern");

    synth::bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1a);
    out.text(m.tracker, 20);
    out.u16(0x0104);
    // The 276 bytes are this field (4), eight 16-bit fields (16) and the order table (256), which
    // is written in full for short songs too.
    out.u32(module_header_size);
    out.u16(m.orders.size());
    out.u16(m.restart);
    out.u16(m.channels);
    out.u16(m.patterns.size());
    out.u16(m.instruments.size());
    out.u16(1);  // linear frequency table
    out.u16(m.speed);
    out.u16(m.bpm);
    for (int i = 0; i < 256; ++i) out.u8(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0);

    for (const pattern& p : m.patterns) {
        check(p.rows >= 1 && p.rows <= 256, "rows");
        const std::vector<uint8_t> data = pack(p, m.channels);
        check(data.size() <= 0xffff, "pattern data");
        out.u32(9);  // pattern header length
        out.u8(0);   // packing type
        out.u16(p.rows);
        out.u16(data.size());
        out.append(data);
    }

    for (const instrument& in : m.instruments) {
        const size_t start = out.b.size();
        write_instrument(out, in);
        while (out.b.size() - start < instrument_header_size) out.u8(0);  // reserved

        const sample& s = in.smp;
        // XM counts these lengths in bytes while the record counts 16-bit frames, hence the
        // doubling.
        out.u32(s.data.size() * 2);
        out.u32(s.loop_length ? s.loop_start * 2 : 0);
        out.u32(s.loop_length * 2);
        out.u8(s.volume);
        out.u8(static_cast<uint8_t>(static_cast<int8_t>(s.finetune)));
        out.u8((s.loop_length ? 1 : 0) | 0x10);  // forward loop or none; 16-bit
        out.u8(s.panning);
        out.u8(static_cast<uint8_t>(static_cast<int8_t>(s.relative_note)));
        out.u8(0);  // reserved
        out.text(s.name, 22);
        // Each sample's deltas start again from 0. A fall from 30000 to -30000 is stored as 5536,
        // and adding that in 16 bits wraps back to -30000.
        int16_t prev = 0;
        for (int16_t v : s.data) {
            out.u16(static_cast<uint16_t>(v - prev));  // wraps modulo 2^16, as the format wants
            prev = v;
        }
    }
    return out.b;
}

}  // namespace xm
