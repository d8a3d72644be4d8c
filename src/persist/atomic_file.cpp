// Packed files written through a temporary file, so that a full disk or a crash in the middle
// of a write leaves the previous game.ini, hisc.dat or save.dat as it was.
#include "persist/atomic_file.h"

#include <allegro.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct pack_closer {
    void operator()(PACKFILE* f) const { pack_fclose(f); }
};
using pack_ptr = std::unique_ptr<PACKFILE, pack_closer>;

enum class write_result { not_opened, failed, written };

// Writes the packed content and closes the file; `written` only when every byte went out and
// the close succeeded. (The library's close does not report a failed final flush; the
// read-back below is what catches that.)
write_result write_packed(const char* path, const void* data, size_t size) {
    PACKFILE* f = pack_fopen(path, F_WRITE_PACKED);
    if (!f) return write_result::not_opened;
    const long wrote = pack_fwrite(data, static_cast<long>(size), f);
    const bool error = pack_ferror(f) != 0;
    const int closed = pack_fclose(f);
    const bool ok = wrote == static_cast<long>(size) && !error && closed == 0;
    return ok ? write_result::written : write_result::failed;
}

// The temporary file must unpack to exactly the bytes we meant to write; this catches a
// short write that the library did not report.
bool verify_packed(const char* path, const void* data, size_t size) {
    std::unique_ptr<unsigned char[]> back(new unsigned char[size + 1]);
    const long got = read_packed(path, back.get(), size + 1);
    return got == static_cast<long>(size) && (size == 0 || std::memcmp(back.get(), data, size) == 0);
}

// The new content must be on the disk before the rename makes it the file, or a power cut
// could leave an empty file where the old one was.
bool sync_file(const char* path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

bool atomic_temp_name(const char* path, char* out, size_t size) {
    const int n = std::snprintf(out, size, "%s.tmp", path);
    return n > 0 && static_cast<size_t>(n) < size;
}

bool write_packed_atomic(const char* path, const void* data, size_t size) {
    char tmp[1024];
    if (!path || !atomic_temp_name(path, tmp, sizeof tmp)) return false;
    // Something that is not ours (a folder, say) may sit on the temporary name: only a file
    // this call created is ever removed.
    switch (write_packed(tmp, data, size)) {
    case write_result::not_opened: return false;
    case write_result::failed: std::remove(tmp); return false;
    case write_result::written: break;
    }
    if (!verify_packed(tmp, data, size) || !sync_file(tmp) || std::rename(tmp, path) != 0) {
        std::remove(tmp);
        return false;
    }
    return true;
}

long read_packed(const char* path, void* data, size_t size) {
    pack_ptr f(pack_fopen(path, F_READ_PACKED));
    if (!f) return -1;
    long total = 0;
    auto* out = static_cast<unsigned char*>(data);
    while (static_cast<size_t>(total) < size) {
        const long got = pack_fread(out + total, static_cast<long>(size) - total, f.get());
        if (got <= 0) break;
        total += got;
    }
    return total;
}
