/*
 * Gives a fuzzer a throwaway place to work: after fuzz_start the process stands in its own
 * temporary folder, so relative names passed to fuzz_put_file land there.
 */
#include "fuzz_common.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/sys.h"
#include "persist/atomic_file.h"

namespace {
std::string work_dir;
void remove_work_dir() {
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
}
}  // namespace

void fuzz_start() {
    sys_init_headless();
    if (!system_driver) install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    // mkdtemp replaces the X's in place, so this has to be a writable array; afterwards it holds
    // the real path.
    char tmpl[] = "/tmp/kipo_fuzz_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) fuzz_fail("no working folder");
    work_dir = tmpl;
    std::atexit(remove_work_dir);
}

void fuzz_put_file(const char* name, const uint8_t* data, size_t size) {
    std::remove(name);
    if (size == 0) return;  // no file at all
    if (data[0] & 1) {
        if (!write_packed_atomic(name, data + 1, size - 1)) fuzz_fail("packed write failed");
        return;
    }
    FILE* f = std::fopen(name, "wb");
    if (!f) fuzz_fail("raw write failed");
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) fuzz_fail("raw write short");
    std::fclose(f);
}

void fuzz_fail(const char* what) {
    std::fprintf(stderr, "kipo fuzz: %s\n", what);
    // abort runs no atexit handlers, so the working folder stays behind after a failure.
    std::abort();
}
