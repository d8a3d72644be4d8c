// The temporary-file writer under the game's three files: the old file survives every failure.
#include <sys/stat.h>

#include "persist/atomic_file.h"
#include "persist_fixture.h"

namespace {

using atomic_test = persist_dir;

const std::vector<unsigned char> old_bytes = {'o', 'l', 'd', 0, 1, 2};
const std::vector<unsigned char> new_bytes(300, 'n');

// Bytes that do not compress, so that the packed stream outgrows the library's buffers.
const std::vector<unsigned char> noise = [] {
    std::vector<unsigned char> v(64 * 1024);
    uint32_t x = 12345;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 24);
    }
    return v;
}();

bool link_exists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

}  // namespace

TEST_F(atomic_test, replaces_the_file_and_leaves_no_temporary) {
    put_packed_file("f.dat", old_bytes);
    ASSERT_TRUE(write_packed_atomic("f.dat", new_bytes.data(), new_bytes.size()));
    EXPECT_EQ(unpacked("f.dat"), new_bytes);
    EXPECT_FALSE(link_exists("f.dat.tmp"));
    // A stale temporary left by a crash is simply overwritten.
    put_packed_file("f.dat.tmp", old_bytes);
    ASSERT_TRUE(write_packed_atomic("f.dat", old_bytes.data(), old_bytes.size()));
    EXPECT_EQ(unpacked("f.dat"), old_bytes);
    EXPECT_FALSE(link_exists("f.dat.tmp"));
}

TEST_F(atomic_test, every_failure_keeps_the_old_file) {
    // Running as root, permissions stop nothing; the failures are made by what sits on the
    // temporary name or the target.
    const struct {
        const char* what;
        void (*arrange)();
        bool temp_left;  // something not ours stays on the temporary name
    } cases[] = {
        {"temporary name is a folder", [] { ASSERT_EQ(mkdir("f.dat.tmp", 0755), 0); }, true},
        // The library's close does not report a failed final flush: the read-back check does.
        {"disk full at the close", [] { ASSERT_EQ(symlink("/dev/full", "f.dat.tmp"), 0); }, false},
        // A larger content fails already while it is written.
        {"disk full while writing", [] { ASSERT_EQ(symlink("/dev/full", "f.dat.tmp"), 0); }, false},
        {"temporary in a missing folder", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all("f.dat.tmp", ec);
        put_packed_file("f.dat", old_bytes);
        c.arrange();
        const char* path = std::strcmp(c.what, "temporary in a missing folder") == 0 ? "no/f.dat" : "f.dat";
        const auto& content = std::strcmp(c.what, "disk full while writing") == 0 ? noise : new_bytes;
        EXPECT_FALSE(write_packed_atomic(path, content.data(), content.size()));
        EXPECT_EQ(unpacked("f.dat"), old_bytes);
        EXPECT_EQ(link_exists("f.dat.tmp"), c.temp_left);
    }
}

TEST_F(atomic_test, a_rename_that_fails_removes_the_temporary) {
    // The target is a folder with something in it: the rename cannot replace it.
    ASSERT_EQ(mkdir("f.dat", 0755), 0);
    put_packed_file("f.dat/inside", old_bytes);
    EXPECT_FALSE(write_packed_atomic("f.dat", new_bytes.data(), new_bytes.size()));
    EXPECT_FALSE(link_exists("f.dat.tmp"));
    EXPECT_EQ(unpacked("f.dat/inside"), old_bytes);
}

TEST_F(atomic_test, read_packed_reads_up_to_the_size) {
    unsigned char buf[400];
    EXPECT_EQ(read_packed("missing", buf, sizeof buf), -1);
    put_packed_file("f.dat", new_bytes);
    EXPECT_EQ(read_packed("f.dat", buf, sizeof buf), 300);
    EXPECT_EQ(read_packed("f.dat", buf, 10), 10);
    EXPECT_EQ(buf[9], 'n');
    put_packed_file("e.dat", {});
    EXPECT_EQ(read_packed("e.dat", buf, sizeof buf), 0);
}
