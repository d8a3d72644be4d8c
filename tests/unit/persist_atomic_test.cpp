// The temporary-file writer under the game's three files: the old file survives every failure.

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

// Names in the working directory that start with "f.dat.tmp".
std::vector<std::string> temporaries() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind("f.dat.tmp", 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

}  // namespace

TEST_F(atomic_test, replaces_the_file_and_leaves_no_temporary) {
    put_packed_file("f.dat", old_bytes);
    ASSERT_TRUE(write_packed_atomic("f.dat", new_bytes.data(), new_bytes.size()));
    EXPECT_EQ(unpacked("f.dat"), new_bytes);
    EXPECT_TRUE(temporaries().empty());
    // Contents larger than the library's buffers, and none at all.
    ASSERT_TRUE(write_packed_atomic("f.dat", noise.data(), noise.size()));
    EXPECT_EQ(unpacked("f.dat"), noise);
    ASSERT_TRUE(write_packed_atomic("f.dat", nullptr, 0));
    EXPECT_TRUE(unpacked("f.dat").empty());
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(atomic_test, whatever_sits_on_the_old_temporary_name_is_left_alone) {
    // A link there is never followed, so its target is never written; a stale file or a
    // folder stays for the start-up clean-up, and the write goes through a name of its own.
    put_packed_file("target", old_bytes);
    const struct {
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"link to a file", [] { ASSERT_EQ(symlink("target", "f.dat.tmp"), 0); }},
        {"link to /dev/full", [] { ASSERT_EQ(symlink("/dev/full", "f.dat.tmp"), 0); }},
        {"stale file", [] { put_packed_file("f.dat.tmp", old_bytes); }},
        {"folder", [] { ASSERT_EQ(mkdir("f.dat.tmp", 0755), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all("f.dat.tmp", ec);
        put_packed_file("f.dat", old_bytes);
        c.arrange();
        EXPECT_TRUE(write_packed_atomic("f.dat", new_bytes.data(), new_bytes.size()));
        EXPECT_EQ(unpacked("f.dat"), new_bytes);
        EXPECT_EQ(unpacked("target"), old_bytes);
        EXPECT_EQ(temporaries(), std::vector<std::string>{"f.dat.tmp"});
    }
}

TEST_F(atomic_test, every_failure_keeps_the_old_file) {
    // Running as root, permissions stop nothing: the disk is made full by a file size limit.
    const struct {
        const char* what;
        const char* path;
        const std::vector<unsigned char>* content;
    } cases[] = {
        {"disk full", "f.dat", &new_bytes},
        {"disk full, content larger than the buffers", "f.dat", &noise},
        {"temporary in a missing folder", "no/f.dat", &new_bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_packed_file("f.dat", old_bytes);
        {
            std::optional<no_room_for_files> full;
            if (std::strcmp(c.path, "f.dat") == 0) full.emplace();
            EXPECT_FALSE(write_packed_atomic(c.path, c.content->data(), c.content->size()));
        }
        EXPECT_EQ(unpacked("f.dat"), old_bytes);
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(atomic_test, a_rename_that_fails_removes_the_temporary) {
    // The target is a folder with something in it: the rename cannot replace it.
    ASSERT_EQ(mkdir("f.dat", 0755), 0);
    put_packed_file("f.dat/inside", old_bytes);
    EXPECT_FALSE(write_packed_atomic("f.dat", new_bytes.data(), new_bytes.size()));
    EXPECT_TRUE(temporaries().empty());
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
    // A FIFO would block the open until a writer came: it counts as no file.
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    EXPECT_EQ(read_packed("fifo.dat", buf, sizeof buf), -1);
}
