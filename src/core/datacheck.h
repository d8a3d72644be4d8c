// The structure of a library data file, checked before the library reads it. The library's
// reader trusts every count and size it finds, so a cut or damaged file would crash it: only
// files that pass here are handed to load_datafile.
#pragma once
#include <allegro.h>

#include <cstddef>
#include <string>

constexpr size_t datafile_max_bytes = size_t(64) << 20;  // on disk, and unpacked in all
constexpr int datafile_max_depth = 8;                     // nested files inside nested files

// Whether `data` holds a whole data file in the packed ("slh!") or plain ("slh.") form:
// "ALL.", an object count that the bytes can hold, every property and object chunk inside
// its file, compressed chunks that unpack to their size and use exactly their bytes, nested
// files to datafile_max_depth, and the contents of the kinds the library decodes (bitmaps,
// run-length sprites, fonts, samples, palettes) consistent with their sizes. Kinds whose
// decoders the game never needs (MIDI, patches, FLIC, compiled sprites) are refused; any
// other kind is kept as raw bytes and needs no more than its size. `why`, when given, gets
// the first fault and where it lies.
bool datafile_bytes_ok(const unsigned char* data, size_t size, std::string* why = nullptr);

// Reads `path` (a regular file only, at most datafile_max_bytes) and checks it.
bool datafile_file_ok(const char* path, std::string* why = nullptr);

// load_datafile for a file that passed the check; nullptr when the check or the load fails.
DATAFILE* load_checked_datafile(const char* path);
