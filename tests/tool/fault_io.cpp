// Fault injection for the level tool's tests, loaded with LD_PRELOAD: KIPO_FAIL=fsync makes
// fsync fail, KIPO_FAIL=close makes close report a failure after closing (as a network file
// system does when the last write-back fails), both with EIO and only for regular files open
// for writing, so reads and folders are untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool failing(const char* call) {
    const char* which = std::getenv("KIPO_FAIL");
    return which && std::strcmp(which, call) == 0;
}

bool written_file(int fd) {
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    if (failing("fsync") && written_file(fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

extern "C" int close(int fd) {
    static const auto next = real<int (*)(int)>("close");
    if (failing("close") && written_file(fd)) {
        next(fd);
        errno = EIO;
        return -1;
    }
    return next(fd);
}
