// Test-only: a gamepad for the game without one plugged in. Preloaded into the game
// (LD_PRELOAD), it answers the calls of the library's Linux joystick driver for
// /dev/input/js0: the device is the FIFO named by KIPO_FAKE_JS, the JSIOCG* ioctls answer for an
// 8-axis, 11-button pad, and reads take the struct js_event records that the test writes into
// the FIFO. Every other file and call goes to the C library unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* device = "/dev/input/js0";
constexpr unsigned char axes = 8, buttons = 11;
constexpr const char* pad_name = "Kipo test pad";

std::atomic<int> fake_fd{-1};

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool is_device(const char* path) { return path && std::strcmp(path, device) == 0 && std::getenv("KIPO_FAKE_JS"); }

// The FIFO, opened for reading and writing so that it never reads as ended while the test
// has not opened its end yet.
int open_fake(int flags) {
    using open_fn = int (*)(const char*, int, ...);
    static const open_fn real_open = next<open_fn>("open");
    const int fd = real_open(std::getenv("KIPO_FAKE_JS"), O_RDWR | (flags & (O_NONBLOCK | O_CLOEXEC)));
    if (fd >= 0) fake_fd.store(fd);
    return fd;
}

int answer(unsigned long request, void* arg) {
    if (request == JSIOCGVERSION) {
        *static_cast<unsigned int*>(arg) = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *static_cast<unsigned char*>(arg) = axes;
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *static_cast<unsigned char*>(arg) = buttons;
        return 0;
    }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
        const size_t room = _IOC_SIZE(request);
        if (room == 0) return 0;
        std::strncpy(static_cast<char*>(arg), pad_name, room - 1);
        static_cast<char*>(arg)[room - 1] = '\0';
        return static_cast<int>(std::strlen(static_cast<char*>(arg)));
    }
    errno = EINVAL;
    return -1;
}

// The device, or the C library's own open of that name.
int open_as(const char* name, const char* path, int flags, mode_t mode) {
    if (is_device(path)) return open_fake(flags);
    using open_fn = int (*)(const char*, int, ...);
    const open_fn real_open = next<open_fn>(name);
    return real_open(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    return open_as("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, mode_t) : 0;
    va_end(ap);
    return open_as("open64", path, flags, mode);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (fd >= 0 && fd == fake_fd.load()) return answer(request, arg);
    using ioctl_fn = int (*)(int, unsigned long, ...);
    static const ioctl_fn real_ioctl = next<ioctl_fn>("ioctl");
    return real_ioctl(fd, request, arg);
}

int close(int fd) {
    int expected = fd;
    fake_fd.compare_exchange_strong(expected, -1);
    using close_fn = int (*)(int);
    static const close_fn real_close = next<close_fn>("close");
    return real_close(fd);
}

}  // extern "C"
