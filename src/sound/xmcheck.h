// The tune's XM module, walked before DUMB reads it. DUMB trusts the module's counts and sizes:
// a speed or tempo of 0 divides by zero in its first run through the song, and a sample
// length from a damaged file is allocated whole (gigabytes) before the bytes run out.
#pragma once
#include <cstddef>

// Whether `p` holds a whole XM module (format 0x0104, as FastTracker II writes it): the header
// with usable speed, tempo and counts, the order table naming existing patterns, and every
// pattern, instrument, sample header and sample inside the bytes.
bool xm_usable(const unsigned char* p, size_t size);
