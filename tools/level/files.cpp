// Reading inputs and writing outputs of the level tool (see files.h).
#include "files.h"

#include <allegro.h>
#include <allegro/lzss.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::string reason() { return std::strerror(errno); }

const char* kind_of(mode_t m) {
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

std::string mib(size_t n) { return std::to_string(n >> 20) + " MiB"; }

// The temporary file in the making, for the signal handler: a fixed buffer, since the handler
// may only make async-signal-safe calls.
char pending[PATH_MAX + 64];
constexpr int guarded_signals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t have_pending = 0;

void on_signal(int sig) {
    if (have_pending) unlink(pending);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool write_all(int fd, const unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Splits a path into its folder (with the final '/') and its last part.
void split_path(const std::string& path, std::string& folder, std::string& base) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside `target` under a name nobody else holds: never an existing file and never
// through a symbolic link, so nothing but our own file is written.
int create_temporary(const std::string& target, std::string& tmp) {
    std::string folder, base;
    split_path(target, folder, base);
    if (base.size() > 200) base.resize(200);  // the suffix must still fit a file name
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = folder + "." + base + ".kipolevel-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
        if (tmp.size() >= sizeof pending) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // The signals wait while the file comes into being, so that the handler removes it
        // whenever it exists and never a file of the same name that was not ours.
        sigset_t block, old;
        sigemptyset(&block);
        for (int sig : guarded_signals) sigaddset(&block, sig);
        sigprocmask(SIG_BLOCK, &block, &old);
        const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int e = errno;
        if (fd >= 0) {
            std::memcpy(pending, tmp.c_str(), tmp.size() + 1);
            have_pending = 1;
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (fd >= 0) return fd;
        errno = e;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// A write-only PACKFILE that appends to a byte vector, for the library's packer.
int vec_fclose(void*) { return 0; }
int vec_getc(void*) { return EOF; }
int vec_ungetc(int, void*) { return EOF; }
long vec_fread(void*, long, void*) { return 0; }
int vec_putc(int c, void* u) {
    static_cast<std::vector<unsigned char>*>(u)->push_back(static_cast<unsigned char>(c));
    return c;
}
long vec_fwrite(const void* p, long n, void* u) {
    auto* b = static_cast<const unsigned char*>(p);
    static_cast<std::vector<unsigned char>*>(u)->insert(static_cast<std::vector<unsigned char>*>(u)->end(), b,
                                                        b + n);
    return n;
}
int vec_fseek(void*, int) { return -1; }
int vec_feof(void*) { return 0; }
int vec_ferror(void*) { return 0; }
const PACKFILE_VTABLE vec_vtable = {vec_fclose, vec_getc,  vec_ungetc, vec_fread, vec_putc,
                                    vec_fwrite, vec_fseek, vec_feof,   vec_ferror};

}  // namespace

bool has_pack_magic(const unsigned char* bytes, size_t size) {
    return size >= 4 && std::memcmp(bytes, "slh", 3) == 0 && (bytes[3] == '!' || bytes[3] == '.');
}

bool read_input(const std::string& path, INPUT_FILE& in, std::string& error) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the file: " + reason();
        return false;
    }
    struct closer {
        int fd;
        ~closer() { close(fd); }
    } closing{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = "cannot read the file: " + reason();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("cannot read the file: it is ") + kind_of(st.st_mode) + ", not a regular file";
        return false;
    }
    in.dev = st.st_dev;
    in.ino = st.st_ino;
    in.bytes.clear();
    size_t limit = text_max_bytes;
    const char* what = "a text source";
    unsigned char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the file: " + reason();
            return false;
        }
        if (n == 0) break;
        if (in.bytes.empty() && has_pack_magic(buf, size_t(n))) {
            limit = lev_max_bytes;
            what = "a packed level";
        }
        // The size is tested once the start shows which kind of file it is, and again as it is
        // read, in case the file grows meanwhile.
        const uint64_t size = std::max<uint64_t>(uint64_t(st.st_size), in.bytes.size() + size_t(n));
        if (size > limit) {
            error = "the file has " + std::string(size > uint64_t(st.st_size) ? "more than " : "") +
                    std::to_string(size) + " bytes; " + what + " holds at most " + mib(limit);
            return false;
        }
        if (in.bytes.empty()) in.bytes.reserve(size_t(st.st_size));
        in.bytes.insert(in.bytes.end(), buf, buf + n);
    }
    return true;
}

bool same_file(const std::string& path, const INPUT_FILE& in) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_dev == in.dev && st.st_ino == in.ino;
}

bool write_output(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    // Through a symbolic link the file it names is the one to replace, in its own folder (a
    // rename only replaces within one file system).
    std::string target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
        if (!real) {
            error = "cannot follow the link: " + reason();
            return false;
        }
        target = real.get();
    }
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        error = "cannot write the file: " + reason();
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        error = std::string("cannot write the file: it is ") + kind_of(st.st_mode) +
                ", and kipolevel only writes regular files";
        return false;
    }
    const std::string kept = exists ? " (the old file is kept)" : "";

    std::string tmp;
    const int fd = create_temporary(target, tmp);
    if (fd < 0) {
        error = "cannot create a new file beside it: " + reason() + kept;
        return false;
    }
    // Gives up: the new file goes and the message keeps the reason of the step that failed.
    auto fail = [&](const char* what, int fd_open) {
        const int e = errno;
        if (fd_open >= 0) close(fd_open);
        unlink(tmp.c_str());
        have_pending = 0;
        error = std::string(what) + ": " + std::strerror(e) + kept;
        return false;
    };
    // A replaced file keeps its permissions; a failure here costs nothing but the mode.
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    if (!write_all(fd, bytes.data(), bytes.size())) return fail("cannot write the file", fd);
    // On the disk before the rename, or a crash could leave an empty file under the name.
    if (fsync(fd) != 0) return fail("cannot write the file", fd);
    if (close(fd) != 0) return fail("cannot write the file", -1);
    if (rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot replace the file", -1);
    have_pending = 0;
    // The rename itself on the disk; the new file is complete either way, so this is only tried.
    std::string folder, base;
    split_path(target, folder, base);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
    return true;
}

void guard_outputs() {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : guarded_signals) sigaction(sig, &sa, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<unsigned char> pack_bytes(const std::vector<unsigned char>& plain) {
    std::vector<unsigned char> out = {'s', 'l', 'h', '!'};
    PACKFILE* f = pack_fopen_vtable(&vec_vtable, &out);
    LZSS_PACK_DATA* lz = f ? create_lzss_pack_data() : nullptr;
    if (!lz) {
        if (f) pack_fclose(f);
        return {};
    }
    // The library's packed writer hands the packer 4096-byte buffers and marks the last.
    constexpr size_t chunk = 4096;
    unsigned char buf[chunk];
    size_t at = 0;
    bool ok = true;
    do {
        const size_t n = std::min(chunk, plain.size() - at);
        if (n) std::memcpy(buf, plain.data() + at, n);
        at += n;
        ok = lzss_write(f, lz, int(n), buf, at == plain.size()) == 0;
    } while (ok && at < plain.size());
    free_lzss_pack_data(lz);
    pack_fclose(f);
    if (!ok) return {};
    return out;
}
