// Regular files only, exclusive creation, stale temporaries and files moved aside.
#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Bounds the search for a free name in create_temp_beside and move_aside.
constexpr int max_tries = 1000;

// Closes the descriptor on every way out of the scope; a negative one, from a failed open, is left
// alone.
struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) close(fd);
    }
};

// rename that never replaces an existing target; false with errno set otherwise.
bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the flag or the call is not supported. Any other, EEXIST
    // included, goes back in errno, which move_aside reads to decide whether to try another name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails on an existing name just the same.
    if (link(from, to) != 0) return false;
    // The file has both names for a moment, so a stop between the two steps loses no data.
    unlink(from);
    return true;
}

bool starts_with(const char* s, const std::string& prefix) {
    return std::strncmp(s, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

bool is_regular_file(const char* path) {
    struct stat st{};
    return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool read_regular_file(const char* path, std::vector<unsigned char>& out, size_t limit, std::string& error) {
    out.clear();
    if (!path) {
        error = "no file name";
        return false;
    }
    // Not even opened unless regular: opening some devices has effects of its own.
    if (!is_regular_file(path)) {
        // Asked again only to tell a path that cannot be examined from one that names something
        // else.
        struct stat st{};
        if (stat(path, &st) != 0) error = std::string(path) + ": " + std::strerror(errno);
        else error = std::string(path) + ": not a regular file";
        return false;
    }
    // O_NONBLOCK matters if a FIFO took the name after the check above: a plain open would wait
    // for a writer.
    fd_closer f{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    // Tests the opened file itself, since the path may have come to name another one since the
    // first check.
    if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = std::string(path) + ": not a regular file";
        return false;
    }
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (st.st_size < 0 || uint64_t(st.st_size) > limit) {
        error = std::string(path) + ": larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = 0;
    // One read may deliver less than was asked, so each pass continues at `got`; a call
    // interrupted by a signal is simply repeated.
    while (got < out.size()) {
        const ssize_t n = read(f.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string(path) + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;  // shorter than it was a moment ago
        got += size_t(n);
    }
    // Drops the unfilled tail when the file ended early.
    out.resize(got);
    // A file that grew meanwhile is read to its size as it was.
    return true;
}

int create_temp_beside(const char* path, std::string& name) {
    static unsigned counter = 0;
    if (!path) return -1;
    for (int i = 0; i < max_tries; ++i) {
        // The process number keeps running programs apart and the counter keeps calls within one
        // apart, as in "save.dat.tmp.812.0".
        name = std::string(path) + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Only a taken name is worth another try; an error such as a missing folder would come
        // back for each name.
        if (errno != EEXIST) break;
    }
    name.clear();
    return -1;
}

int remove_stale_temps(const char* const* names, int count) {
    int removed = 0;
    for (int i = 0; i < count; ++i) {
        // Each file's own folder (the game's files may lie in different ones).
        const std::string path = names[i];
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        // "data/save.dat" splits into the folder "data/" and the prefix "save.dat.tmp".
        const std::string tmp = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
        DIR* dir = opendir(folder.c_str());
        if (!dir) continue;
        while (const dirent* e = readdir(dir)) {
            // The added dot lets "save.dat.tmp.812.0" match but not "save.dat.tmpfile".
            if (std::strcmp(e->d_name, tmp.c_str()) != 0 && !starts_with(e->d_name, tmp + ".")) continue;
            const std::string full = folder + "/" + e->d_name;
            struct stat st{};
            // lstat looks at a link itself, so a link is removed whatever it points to, and its
            // target stays.
            if (lstat(full.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
            if (unlink(full.c_str()) == 0) ++removed;
        }
        closedir(dir);
    }
    return removed;
}

std::string move_aside(const char* path) {
    if (!path) return std::string();
    for (int n = 0; n < max_tries; ++n) {
        const std::string to = std::string(path) + ".bad" + (n ? "." + std::to_string(n) : std::string());
        if (rename_no_replace(path, to.c_str())) return to;
        // errno still holds the reason from rename_no_replace: only an occupied name leads to the
        // next number.
        if (errno != EEXIST) break;
    }
    return std::string();
}

// O_EXCL makes the test for a free name and its creation one step. With from = 3 and "shot_3.bmp"
// present, the result is "shot_4.bmp" and n = 4; on failure n keeps its value and the name is
// emptied.
bool reserve_numbered(const char* stem, const char* ext, int from, int& n, std::string& name) {
    for (int k = from < 0 ? 0 : from; k >= 0 && k - from < 100000; ++k) {
        name = std::string(stem) + "_" + std::to_string(k) + ext;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            n = k;
            return true;
        }
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}
