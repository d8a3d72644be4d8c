// "Prove it": the solver's search runs in a process of its own (this program started again with
// --solve), because the game's rules keep their state in globals and read the library's key
// table, which the window's keyboard writes. A thread of the window reads the process's report
// line by line; cancelling ends the process by its id. The window never waits for either.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/state.h"
#include "level/level.h"
#include "search.h"
#include "ui.h"

namespace {

// Joining is skipped when no thread is attached, so this may run on a job that never started or
// was joined before. Call it without holding job.lock: the watcher takes that lock before it ends,
// and the join would wait for ever.
void finish_watch(PROOF_JOB& job) {
    if (job.watcher.joinable()) job.watcher.join();
}

// The watcher: everything the solver process writes, until it ends.
void watch(PROOF_JOB* job, int fd, std::string proof_file) {
    // The stream takes over the descriptor, so the fclose below is what closes the pipe's read
    // end.
    FILE* in = fdopen(fd, "r");
    char* line = nullptr;
    size_t cap = 0;
    bool found = false;
    std::string note;
    std::vector<std::pair<int32_t, int32_t>> path;
    long ticks = 0;
    // getline grows and reuses one buffer, freed after the loop. The loop ends when every write
    // end of the pipe is closed, normally when the solver exits.
    while (in && getline(&line, &cap, in) > 0) {
        double s = 0;
        long expanded = 0, states = 0;
        int x = 0, y = 0;
        // sscanf returns the number of values read, and that count picks the kind of line. The
        // count "expanded" must be read to reach three, but is not kept.
        if (std::sscanf(line, "progress %lf %ld %ld", &s, &expanded, &states) == 3) {
            std::lock_guard<std::mutex> g(job->lock);
            job->seconds = s;
            job->states = states;
        } else if (std::sscanf(line, "p %d %d", &x, &y) == 2) {
            // A "progress" line cannot land here: after the p, %d meets "rogress" and nothing is
            // converted. The path stays local until the end, so it needs no lock yet.
            path.push_back({x, y});
        } else if (std::sscanf(line, "found %ld", &ticks) == 1) {
            // The solver prints four numbers after "found"; the first, the ticks, is enough here.
            found = true;
        } else if (std::strncmp(line, "none ", 5) == 0) {
            note = line + 5;
            while (!note.empty() && (note.back() == '\n' || note.back() == '\r')) note.pop_back();
        }
    }
    std::free(line);
    if (in) std::fclose(in);
    pid_t pid;
    {
        // The pid is copied so that the lock is free during waitpid; holding it there would block
        // the window in proof_status.
        std::lock_guard<std::mutex> g(job->lock);
        pid = job->pid;
    }
    int status = 0;
    // Reaping comes before the proof file is read, so the solver has finished writing it.
    if (pid > 0) waitpid(pid, &status, 0);
    std::string text;
    if (found) {
        std::ifstream f(proof_file, std::ios::binary);
        std::ostringstream all;
        all << f.rdbuf();
        text = all.str();
    }
    // The whole result is published under one lock, with running and finished changing together,
    // so the window never sees half of it.
    std::lock_guard<std::mutex> g(job->lock);
    job->pid = -1;
    // A "found" line without a readable, non-empty proof file counts as not found.
    job->found = found && !text.empty();
    job->proof_text = text;
    job->path = std::move(path);
    job->ticks = ticks;
    // The solver's own reason wins. Otherwise the note carries the raw wait status, which holds
    // the exit code in its high byte: a failed execv, code 127, shows as 32512.
    if (!job->found && note.empty())
        note = job->cancelled ? "cancelled" : "the solver ended without an answer (status " + std::to_string(status) + ")";
    job->note = note;
    job->running = false;
    job->finished = true;
}

}  // namespace

bool proof_running(PROOF_JOB& job) {
    std::lock_guard<std::mutex> g(job.lock);
    return job.running;
}

// Both values are read under one lock, so they come from the same progress line.
void proof_status(PROOF_JOB& job, double& seconds, long& states) {
    std::lock_guard<std::mutex> g(job.lock);
    seconds = job.seconds;
    states = job.states;
}

bool proof_start(UI& ui) {
    if (proof_running(ui.job)) return false;
    // A finished job whose result was not taken yet still has a joinable thread, and assigning a
    // new std::thread over it would terminate the program.
    finish_watch(ui.job);
    // mkdtemp writes the real name over the X's, so this must be a writable array.
    char dir_name[] = "/tmp/kipo-editor-XXXXXX";
    if (!mkdtemp(dir_name)) {
        say(ui, "prove it: no temporary folder", 2);
        return false;
    }
    const std::string dir = dir_name, lev = dir + "/level.lev", out = dir + "/proof.txt";
    // The solver gets the level as it is now; edits made while it runs do not reach it.
    if (!write_level_file(lev.c_str(), ui.ed.lev)) {
        say(ui, "prove it: the level could not be written for the solver", 2);
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        say(ui, "prove it: no pipe", 2);
        return false;
    }
    const std::string seconds = std::to_string(ui.settings.solver_seconds);
    const std::string states = std::to_string(ui.settings.solver_states);
    // Built before the fork, because making strings allocates memory, and another thread may hold
    // the allocator's lock at that moment. The order matches argv[1] to argv[5] in solve_main.
    const char* argv[] = {ui.exe.c_str(), "--solve", lev.c_str(), out.c_str(), seconds.c_str(), states.c_str(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        // _exit leaves the stdio buffers copied from the parent unflushed. After the chdir, a
        // relative program path counts from the game's folder.
        if (chdir(ui.game_dir.c_str()) != 0) _exit(3);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    // With the parent's write end left open, the watcher would never see the end of the pipe.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        say(ui, "prove it: the solver could not be started", 2);
        return false;
    }
    {
        // The job is reset before the watcher starts, or a quick solver's result could be
        // overwritten.
        std::lock_guard<std::mutex> g(ui.job.lock);
        ui.job.pid = pid;
        ui.job.running = true;
        ui.job.finished = ui.job.cancelled = ui.job.found = false;
        ui.job.seconds = 0;
        ui.job.states = 0;
        ui.job.dir = dir;
    }
    // Remembers which state of the level is being proved; proof_take compares it with the state at
    // the end.
    ui.job_for = level_id(ui.ed);
    ui.job.watcher = std::thread(watch, &ui.job, fds[0], out);
    say(ui, "proving: the solver searches the game's own rules (Esc cancels)");
    return true;
}

// The lock is held across kill, so the watcher cannot set pid to -1 between the test and the
// signal. The job still counts as running until the watcher has seen the process end.
void proof_cancel(PROOF_JOB& job) {
    std::lock_guard<std::mutex> g(job.lock);
    if (!job.running || job.pid <= 0) return;
    job.cancelled = true;
    kill(job.pid, SIGTERM);  // our own child, by its id
}

// Blocks until the solver has ended, and only then removes the folder it writes to. The error_code
// keeps a failed removal from throwing.
void proof_stop(PROOF_JOB& job) {
    proof_cancel(job);
    finish_watch(job);
    std::error_code ec;
    if (!job.dir.empty()) std::filesystem::remove_all(job.dir, ec);
}

// Polled by ui_run on each pass. Clearing finished under the lock makes it return true once per
// job.
bool proof_take(UI& ui) {
    {
        std::lock_guard<std::mutex> g(ui.job.lock);
        if (!ui.job.finished) return false;
        ui.job.finished = false;
    }
    // After the join no other thread touches the job, so the fields below are read without the
    // lock.
    finish_watch(ui.job);
    PROOF_JOB& j = ui.job;
    std::error_code ec;
    std::filesystem::remove_all(j.dir, ec);
    // Tested before found, so a way that turned up just as the user cancelled is dropped.
    if (j.cancelled) {
        say(ui, "the proof was cancelled");
        return true;
    }
    if (!j.found) {
        say(ui, "Prove it: no way found within the budget (" + j.note + ")", 2);
        return true;
    }
    std::vector<replay_step> steps;
    std::string error;
    if (!parse_script(j.proof_text, steps, error)) {
        say(ui, "Prove it: the solver's script does not read: " + error, 2);
        return true;
    }
    ui.proof = std::move(steps);
    ui.proof_text = j.proof_text;
    ui.path = j.path;
    ui.path.insert(ui.path.begin(), {ui.ed.lev.camera_x + ui.ed.lev.hero_x, ui.ed.lev.camera_y + ui.ed.lev.hero_y});
    // The proof is kept even if the level has changed, but stamped with the state it belongs to;
    // replay_proof and save_current compare the stamp before using it.
    ui.proof_for = ui.job_for;
    if (ui.proof_for != level_id(ui.ed)) {
        say(ui, "Prove it: a way was found, but the level changed meanwhile: prove it again", 2);
        return true;
    }
    // The seconds are whole ones at 200 ticks each: 1500 ticks show as 7 s.
    say(ui, "Prove it: a way in " + std::to_string(j.ticks) + " ticks (" + std::to_string(j.ticks / 200) +
                " s); F8 replays it, saving keeps it beside the level",
        1);
    return true;
}

// ---- The solver's process ---------------------------------------------------------------------

namespace {
// The tick hook takes no arguments, so it finds its list here; null means nothing is recorded.
std::vector<std::pair<int32_t, int32_t>>* recording = nullptr;
void record_tick() {
    if (recording) recording->push_back({mapc.x + player1.x, mapc.y + player1.y});
}

// A .lev or a text source into the game's state, on cleared layers.
bool load_lev(const char* path) {
    EDITOR ed;
    std::string message;
    if (!open_level(path, ed, message)) {
        std::snprintf(level_error, sizeof level_error, "%s", message.c_str());
        return false;
    }
    std::memset(map, 0, sizeof map);
    std::memset(mask, 0, sizeof mask);
    load_map_record(ed.lev);
    return true;
}
}  // namespace

// Standard output is the report that watch parses, so its line formats must change together with
// the sscanf calls there. Exit codes: 0 proof written, 1 no proof, 2 the setup or the writing
// failed.
int solve_main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: kipo-editor --solve LEVEL.lev OUT.txt SECONDS STATES\n");
        return 2;
    }
    if (!replay_init()) {
        std::printf("none the game's data files did not load\n");
        return 2;
    }
    if (!load_lev(argv[2])) {
        std::printf("none the level did not load: %s\n", level_error);
        return 2;
    }
    search_options opt;
    opt.quiet = true;
    opt.max_seconds = std::atof(argv[4]);
    opt.max_nodes = std::atol(argv[5]);
    // Output to a pipe is buffered in blocks; without the flush the progress would arrive late and
    // in lumps.
    opt.progress = [](double s, long expanded, long states) {
        std::printf("progress %.1f %ld %ld\n", s, expanded, states);
        std::fflush(stdout);
    };
    const search_result found = search_level(opt);
    if (!found.found) {
        std::printf("none %s, %ld states\n", found.note.c_str(), found.nodes);
        return 1;
    }
    // Checked from a fresh load by the replay the game's tests run, recording the hero's way.
    load_lev(argv[2]);
    const std::string name = the_string;
    std::vector<std::pair<int32_t, int32_t>> path;
    recording = &path;
    replay_tick_hook = record_tick;
    const replay_result check = replay_loaded(1, false, found.script);
    // Hook and list are reset at once, because the list is a local of this function.
    replay_tick_hook = nullptr;
    recording = nullptr;
    if (!check.passed) {
        std::printf("none the script found did not pass the replay: %s\n", check.reason.c_str());
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << format_proof(name, check, found.script);
    // Closing first pushes out the last buffered bytes, so the test below also catches a disk that
    // filled up at the end.
    out.close();
    if (!out) {
        std::printf("none the proof could not be written\n");
        return 2;
    }
    for (const auto& p : path) std::printf("p %d %d\n", p.first, p.second);
    std::printf("found %ld %d %d %d\n", check.ticks, check.score, check.time_left, check.energy);
    return 0;
}

int replay_main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kipo-editor --replay LEVEL.lev PROOF.txt\n");
        return 2;
    }
    std::vector<replay_step> steps;
    std::string error;
    // The script is read first, so a bad one is reported without loading the game's data.
    if (!read_script_file(argv[3], steps, error)) {
        std::fprintf(stderr, "kipo-editor: %s\n", error.c_str());
        return 2;
    }
    if (!replay_init() || !load_lev(argv[2])) {
        std::fprintf(stderr, "kipo-editor: the level or the data files did not load: %s\n", level_error);
        return 2;
    }
    const replay_result r = replay_loaded(1, false, steps);
    std::printf("%s: %s after %ld ticks, gems %d/%d, time left %d s\n", r.passed ? "passed" : "failed", r.reason.c_str(),
                r.ticks, r.gems, r.gems_needed, r.time_left);
    return r.passed ? 0 : 1;
}
