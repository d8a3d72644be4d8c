// Writing a packed file so that a failed write never loses the old one: the new content goes
// to a temporary file beside it, which is renamed over the old file only when complete.
#pragma once
#include <cstddef>

// Write `size` bytes as a packed file at `path`. Returns true when the file was replaced.
bool write_packed_atomic(const char* path, const void* data, size_t size);
// Read up to `size` bytes of a packed file; returns the count read, or -1 if it cannot be opened.
long read_packed(const char* path, void* data, size_t size);
