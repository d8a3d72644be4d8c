// Writing a packed file so that a failed write never loses the old one: the new content goes
// to a temporary file beside it, which is renamed over the old file only when complete.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

// Write `size` bytes as a packed file at `path`. Returns true when the file was replaced.
bool write_packed_atomic(const char* path, const void* data, size_t size);
// Read up to `size` bytes of a packed file; returns the count read, or -1 if it cannot be opened.
long read_packed(const char* path, void* data, size_t size);

// The temporary name write_packed_atomic uses for `path` ("game.ini" -> "game.ini.tmp").
// `out` holds at least `size` bytes; false when the name does not fit.
bool atomic_temp_name(const char* path, char* out, size_t size);
