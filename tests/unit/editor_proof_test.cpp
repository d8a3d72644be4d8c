// The editor's "prove it" and "replay" as processes: the solver's process reports progress, the
// hero's path and a proof in the solutions' format, or says that it found none within its budget;
// the replay passes a proof and fails a script that does not reach the exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/sys.h"
#include "model.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
    int status;
    std::string output;
};

run_result run(const std::string& args) {
    run_result r{-1, ""};
    FILE* p = popen(("./kipo-editor " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// One screen: a floor, a gem on the way and an open exit at the right.
LEVEL_FILE walk_level(bool with_exit) {
    LEVEL_FILE lev = new_level(20, 15);
    lev.name = "Walk";
    lev.gems_needed = 1;
    for (int c = 0; c < 20; ++c) lev.back_at(c, 13) = 2, lev.back_at(c, 14) = 5;
    lev.back_at(8, 12) = 217;
    if (with_exit) lev.back_at(16, 12) = 222;
    return lev;
}

class editor_proof : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        sys_init_headless();
        char name[] = "/tmp/kipo_editor_proof_XXXXXX";
        dir = mkdtemp(name);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string file(const std::string& n) const { return (dir / n).string(); }
    std::string write(const LEVEL_FILE& lev, const std::string& n) const {
        EXPECT_TRUE(write_level_file(file(n).c_str(), lev));
        return file(n);
    }
};

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(editor_proof, the_solver_process_reports_the_path_and_a_proof_that_replays) {
    const std::string lev = write(walk_level(true), "walk.lev"), proof = file("walk.solution.txt");
    const run_result r = run("--solve '" + lev + "' '" + proof + "' 60 300000");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\nfound "), std::string::npos) << r.output;
    // The path begins one tick after the start and ends next to the exit (the tick that touches
    // it ends the level).
    int x = 0, y = 0, first_x = -1, last_x = 0, points = 0;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line))
        if (std::sscanf(line.c_str(), "p %d %d", &x, &y) == 2) {
            if (first_x < 0) first_x = x;
            last_x = x, ++points;
        }
    EXPECT_GT(points, 50);
    EXPECT_LE(std::abs(first_x - 40), 2);
    EXPECT_GE(last_x + 30, 16 * 32 - 4);
    const std::string text = read_file(proof);
    EXPECT_EQ(text.rfind("# Walk: ", 0), 0u) << text;
    const run_result replay = run("--game . --replay '" + lev + "' '" + proof + "'");
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(replay.output.rfind("passed: reached the exit", 0), 0u) << replay.output;
}

TEST_F(editor_proof, no_way_within_the_budget_is_said_and_a_bad_script_fails_the_replay) {
    const std::string lev = write(walk_level(false), "closed.lev");
    const run_result r = run("--solve '" + lev + "' '" + file("none.txt") + "' 2 300000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output.find("found"), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.find("none time limit reached") != std::string::npos ||
                r.output.find("none no more states to try") != std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(file("none.txt")));
    std::ofstream(file("idle.txt")) << "# stands still\n400 -\n";
    const std::string good = write(walk_level(true), "walk.lev");
    const run_result replay = run("--game . --replay '" + good + "' '" + file("idle.txt") + "'");
    EXPECT_EQ(replay.status, 1) << replay.output;
    EXPECT_EQ(replay.output.rfind("failed: the script ended before the exit", 0), 0u) << replay.output;
}
