// Files the game reads and writes beside itself. Only regular files are read: a FIFO, a device
// or a folder under one of the game's names would block a reader for ever or feed it without
// end, so anything else counts as no file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Whether `path` names a regular file (symbolic links followed).
bool is_regular_file(const char* path);

// The whole of a regular file of at most `limit` bytes. Opens without blocking and tests what
// it opened; false, with a reason in `error`, for anything else.
bool read_regular_file(const char* path, std::vector<unsigned char>& out, size_t limit, std::string& error);

// Creates a new file for writing, never one that exists and never through a symbolic link:
// "<path>.tmp.<unique>" in the same folder. Returns the descriptor (and the name in `name`),
// or -1.
int create_temp_beside(const char* path, std::string& name);

// Removes temporary files that an earlier run left behind when it was stopped in the middle
// of a write ("<name>.tmp" and "<name>.tmp.*" beside each named file). Only regular files
// and links are removed, never a folder. Returns the count removed.
int remove_stale_temps(const char* const* names, int count);

// Moves `path` aside to "<path>.bad", or "<path>.bad.1", "<path>.bad.2" ... when that exists,
// never over an existing file. Returns the new name, or an empty string when it could not.
std::string move_aside(const char* path);

// The first free name "<stem>_<n><ext>" with n from `from` on, created empty at once so that
// no other writer takes it; false when none could be made. `n` gets the number used.
bool reserve_numbered(const char* stem, const char* ext, int from, int& n, std::string& name);
