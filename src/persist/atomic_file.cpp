// Packed files written through a temporary file, so that a full disk or a crash in the middle
// of a write leaves the previous game.ini, hisc.dat or save.dat as it was.
#include "persist/atomic_file.h"

#include <allegro.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "persist/hiscore.h"
#include "persist/savegame.h"
#include "persist/settings.h"

namespace {

struct pack_closer {
    void operator()(PACKFILE* f) const { pack_fclose(f); }
};
using pack_ptr = std::unique_ptr<PACKFILE, pack_closer>;

// A packfile that appends whatever the library writes to a byte vector.
int sink_fclose(void*) { return 0; }
int sink_getc(void*) { return EOF; }
int sink_ungetc(int, void*) { return EOF; }
long sink_fread(void*, long, void*) { return 0; }
int sink_putc(int c, void* u) {
    static_cast<std::vector<unsigned char>*>(u)->push_back(static_cast<unsigned char>(c));
    return c & 0xff;
}
long sink_fwrite(const void* p, long n, void* u) {
    if (n <= 0) return 0;
    const auto* b = static_cast<const unsigned char*>(p);
    static_cast<std::vector<unsigned char>*>(u)->insert(static_cast<std::vector<unsigned char>*>(u)->end(), b, b + n);
    return n;
}
int sink_fseek(void*, int) { return -1; }
int sink_feof(void*) { return 0; }
int sink_ferror(void*) { return 0; }
const PACKFILE_VTABLE sink_vtable = {sink_fclose, sink_getc, sink_ungetc, sink_fread, sink_putc,
                                     sink_fwrite, sink_fseek, sink_feof, sink_ferror};

// The bytes of a packed file ("slh!" and the library's LZSS), as pack_fopen "wp" writes them.
bool pack_in_memory(const void* data, size_t size, std::vector<unsigned char>& out) {
    out.assign({'s', 'l', 'h', '!'});
    if (size == 0) return true;
    PACKFILE* f = pack_fopen_vtable(&sink_vtable, &out);
    if (!f) return false;
    LZSS_PACK_DATA* lz = create_lzss_pack_data();
    bool ok = lz != nullptr;
    if (ok) {
        std::vector<unsigned char> copy(static_cast<const unsigned char*>(data),
                                        static_cast<const unsigned char*>(data) + size);
        ok = lzss_write(f, lz, static_cast<int>(size), copy.data(), 1) == 0;
        free_lzss_pack_data(lz);
    }
    pack_fclose(f);
    return ok;
}

bool write_all(int fd, const std::vector<unsigned char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The temporary file must unpack to exactly the bytes we meant to write; this catches a
// short write that the system did not report.
bool verify_packed(const char* path, const void* data, size_t size) {
    std::unique_ptr<unsigned char[]> back(new unsigned char[size + 1]);
    const long got = read_packed(path, back.get(), size + 1);
    return got == static_cast<long>(size) && (size == 0 || std::memcmp(back.get(), data, size) == 0);
}

}  // namespace

int remove_stale_game_temps() {
    const std::string files[] = {config_file(settings_file), user_file(highscore_file), user_file(save_file)};
    const char* const names[] = {files[0].c_str(), files[1].c_str(), files[2].c_str()};
    return remove_stale_temps(names, 3);
}

bool write_packed_atomic(const char* path, const void* data, size_t size) {
    if (!path || (!data && size)) return false;
    std::vector<unsigned char> packed;
    if (!pack_in_memory(data, size, packed)) return false;
    // A new file of our own under a name nobody else uses: an existing file or a symbolic
    // link in the way is never opened, so nothing outside the game's files is overwritten.
    std::string tmp;
    const int fd = create_temp_beside(path, tmp);
    if (fd < 0) return false;
    // The new content must be on the disk before the rename makes it the file, or a power
    // cut could leave an empty file where the old one was.
    bool ok = write_all(fd, packed) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && verify_packed(tmp.c_str(), data, size) && std::rename(tmp.c_str(), path) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

long read_packed(const char* path, void* data, size_t size) {
    if (!is_regular_file(path)) return -1;  // a FIFO would block the open for ever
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
