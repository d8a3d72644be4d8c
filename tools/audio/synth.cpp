/*
 * Packs a wave into a complete WAV image in memory and writes byte buffers to disk, reporting
 * failure by return value.
 */
#include "synth.h"

#include <cstdio>

namespace synth {

bool write_file(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose runs first so the file is closed even after a short write; its result catches a
    // failed final flush.
    return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> wav16(const wave& w, int rate) {
    bytes out;
    const uint32_t data_bytes = static_cast<uint32_t>(w.size() * 2);
    out.text("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36.
    out.u32(36 + data_bytes);
    out.text("WAVE", 4);
    out.text("fmt ", 4);
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(1);  // mono
    out.u32(rate);
    out.u32(rate * 2);
    out.u16(2);
    out.u16(16);
    out.text("data", 4);
    out.u32(data_bytes);
    for (double v : w) out.u16(static_cast<uint16_t>(to_pcm16(v)));
    return out.b;
}

}  // namespace synth
