// Writing a packed file so that a failed write never loses the old one: the new content goes
// to a new temporary file of its own beside it ("<path>.tmp.<unique>", created exclusively and
// never through a link), which is renamed over the old file only when complete.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"

// Write `size` bytes as a packed file at `path`. Returns true when the file was replaced.
bool write_packed_atomic(const char* path, const void* data, size_t size);
// Read up to `size` bytes of a packed file; returns the count read, or -1 if it cannot be opened
// or is not a regular file.
long read_packed(const char* path, void* data, size_t size);

// The game's own files, whose temporaries a run stopped in the middle of a write leaves.
// Called at start-up: removes "<file>.tmp" and "<file>.tmp.*" of each.
int remove_stale_game_temps();
