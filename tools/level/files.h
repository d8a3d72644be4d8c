// Files of the level tool. Inputs are read whole, from regular files only and up to a limit, so
// a FIFO, a device or a huge file cannot hang the tool or fill the memory. Outputs are written
// to a new file beside their target and renamed over it only when complete, so a full disk or
// a signal never leaves a half file where a good one was.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "level/levelfile.h"

// A text source holds at most this much. The largest level the decompiler writes (300 x 300
// cells of three-character keys, 180,000 legend lines, 500 enemies) is about 3.5 MB, so this
// leaves room for comments and hand formatting while a damaged or wrong file is refused in a
// fraction of a second.
constexpr size_t text_max_bytes = size_t(16) << 20;
// A packed level whose content is the largest the reader takes (level_max_unpacked): stored
// bytes cost 9 bits each at worst, plus the 4-byte magic.
constexpr size_t lev_max_bytes = level_max_unpacked / 8 * 9 + 8;

struct INPUT_FILE {
    std::vector<unsigned char> bytes;
    dev_t dev = 0;
    ino_t ino = 0;
};

// Reads `path` whole when it is a regular file of at most lev_max_bytes (a packed file, by its
// magic) or text_max_bytes (anything else). false with a message (the system's reason where
// there is one).
bool read_input(const std::string& path, INPUT_FILE& in, std::string& error);

// The library's packed-file magic: "slh!" compressed, "slh." stored.
bool has_pack_magic(const unsigned char* bytes, size_t size);

// True when `path` names the file that was read into `in`: by the same name, a hard link or
// a symbolic link.
bool same_file(const std::string& path, const INPUT_FILE& in);

// Makes `path` hold exactly `bytes`: a new file in the same folder, written, flushed to the disk
// and renamed over `path`. On failure `path` is as it was and the new file is gone. A symbolic
// link at `path` is kept and its target replaced; anything there that is not a regular file
// is refused (a device such as /dev/full would otherwise be replaced by a file).
bool write_output(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

// Removes a temporary file of write_output still in the making when SIGINT, SIGTERM or SIGHUP
// ends the tool; a write beyond the file size limit fails with EFBIG instead of ending it.
void guard_outputs();

// The packed form of `plain`, byte for byte what the library writes in packed mode ("wp").
std::vector<unsigned char> pack_bytes(const std::vector<unsigned char>& plain);
