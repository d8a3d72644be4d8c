/*
 * Walks a module's bytes front to back and answers whether its structure fits the buffer,
 * allocating and changing nothing. The fixed header gives the counts, then one offset moves over
 * the patterns and after them the instruments, each followed by its sample headers and sample
 * data. The first check that fails ends the walk with false. The offset never passes the size, so
 * the subtractions from size cannot wrap.
 */
#include "sound/xmcheck.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
unsigned le16(const unsigned char* p) { return p[0] | p[1] << 8; }

constexpr size_t fixed_header = 60;       // up to the header size field
constexpr size_t order_table = 80;        // 256 entries from here
constexpr size_t min_header_size = 276;   // counted from the size field on
constexpr size_t pattern_header = 9;
constexpr size_t instrument_fixed = 29;   // size, name, type, sample count
constexpr size_t instrument_with_samples = 243;  // the sample map, envelopes and vibrato too
constexpr size_t sample_header = 40;
constexpr unsigned max_samples = 16;      // per instrument

}  // namespace

bool xm_usable(const unsigned char* p, size_t size) {
    // At least 336 bytes (60 + 276) puts the fixed fields and all 256 order entries, 80 to 335,
    // inside the buffer.
    if (!p || size < fixed_header + min_header_size || std::memcmp(p, "Extended Module: ", 17) != 0) return false;
    const size_t header_size = le32(p + 60);
    const unsigned version = le16(p + 58), length = le16(p + 64), restart = le16(p + 66), channels = le16(p + 68);
    const unsigned patterns = le16(p + 70), instruments = le16(p + 72), speed = le16(p + 76), bpm = le16(p + 78);
    if (version != 0x0104 || header_size < min_header_size || header_size > size - fixed_header) return false;
    if (length < 1 || length > 256 || restart >= 256 || channels < 1 || channels > 32) return false;
    if (patterns > 256 || instruments > 128 || speed < 1 || speed > 31 || bpm < 32 || bpm > 255) return false;
    // With no patterns every entry fails, so a module needs at least one.
    for (unsigned i = 0; i < length; ++i)
        if (p[order_table + i] >= patterns) return false;

    size_t at = fixed_header + header_size;
    for (unsigned n = 0; n < patterns; ++n) {
        if (size - at < pattern_header) return false;
        const size_t head = le32(p + at), rows = le16(p + at + 5), packed = le16(p + at + 7);
        if (head < pattern_header || p[at + 4] != 0 || rows < 1 || rows > 256) return false;
        if (head > size - at || packed > size - at - head) return false;
        at += head + packed;
    }
    for (unsigned n = 0; n < instruments; ++n) {
        // The 4 extra bytes cover the sample header size, read at offset 29 below.
        if (size - at < instrument_fixed + 4) return false;
        const size_t head = le32(p + at);
        const unsigned samples = le16(p + at + 27);
        if (head < instrument_fixed || head > size - at) return false;
        if (samples == 0) {
            at += head;
            continue;
        }
        const size_t sample_head = le32(p + at + 29);
        if (samples > max_samples || head < instrument_with_samples || sample_head < sample_header) return false;
        const size_t headers = at + head;
        // Dividing avoids an overflowing product: with 100 bytes left, 3 headers of 40 fail
        // because 40 > 33.
        if (sample_head > (size - headers) / samples) return false;
        size_t data = headers + samples * sample_head;
        for (unsigned s = 0; s < samples; ++s) {
            const unsigned char* h = p + headers + s * sample_head;
            const size_t len = le32(h), loop_start = le32(h + 4), loop_len = le32(h + 8);
            const bool sixteen = h[14] & 0x10;
            // A sample of 100 with loop start 60 allows a loop length up to 40.
            if (len > size - data || loop_start > len || loop_len > len - loop_start) return false;
            if (sixteen && (len % 2 || loop_start % 2 || loop_len % 2)) return false;
            data += len;
        }
        at = data;
    }
    // Bytes left over after the last instrument are accepted.
    return true;
}
