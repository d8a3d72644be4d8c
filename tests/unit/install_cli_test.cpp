// The command line: what it accepts, what it refuses, and what it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cli.h"

namespace {

// Turns the action into a word so that a failed comparison prints run or error and not a bare
// number.
const char* action_name(cli_action a) {
    switch (a) {
        case cli_action::run: return "run";
        case cli_action::help: return "help";
        case cli_action::version: return "version";
        case cli_action::error: return "error";
    }
    // Reached only by a value that is none of the enumerators. It also gives the function a result
    // on every path.
    return "?";
}

// What cli_finish writes to one stream.
std::string printed(std::FILE* f) {
    // cli_finish leaves the position at the end of what it wrote. Going back to the start is
    // needed to read it, and C also requires a repositioning between writing and reading on the
    // same stream.
    std::rewind(f);
    std::string s;
    // c is an int because EOF lies outside the range of byte values. A char could confuse it with
    // a real byte.
    for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
    return s;
}

}  // namespace

TEST(install_cli, options_and_their_errors) {
    // Some rows fix less obvious rules: an option that needs a value takes the next argument even
    // if it begins with dashes, the first of --help and --version wins, and a bad option is an
    // error even after --help. The scale cases accept 1 and 8 and refuse 0 and 9.
    const struct {
        std::vector<std::string> args;
        cli_action action;
        screen_choice screen;
        int scale;
        const char *data, *level, *error;
    } cases[] = {
        {{}, cli_action::run, screen_choice::stored, 0, "", "", ""},
        {{"--windowed"}, cli_action::run, screen_choice::windowed, 0, "", "", ""},
        {{"--fullscreen", "--scale", "8"}, cli_action::run, screen_choice::fullscreen, 8, "", "", ""},
        {{"--scale=1", "--data", "/d", "--level=my level.lev"}, cli_action::run, screen_choice::stored, 1, "/d",
         "my level.lev", ""},
        {{"--level", "--odd-name.lev"}, cli_action::run, screen_choice::stored, 0, "", "--odd-name.lev", ""},
        {{"--help"}, cli_action::help, screen_choice::stored, 0, "", "", ""},
        {{"-h", "--version"}, cli_action::help, screen_choice::stored, 0, "", "", ""},
        {{"--version"}, cli_action::version, screen_choice::stored, 0, "", "", ""},
        {{"--bogus"}, cli_action::error, screen_choice::stored, 0, "", "", "unknown option '--bogus'"},
        {{"--bogus=1"}, cli_action::error, screen_choice::stored, 0, "", "", "unknown option '--bogus=1'"},
        {{"-x"}, cli_action::error, screen_choice::stored, 0, "", "", "unknown option '-x'"},
        {{"level.lev"}, cli_action::error, screen_choice::stored, 0, "", "", "unexpected argument 'level.lev'"},
        {{"--help", "--bogus"}, cli_action::error, screen_choice::stored, 0, "", "", "unknown option '--bogus'"},
        {{"--scale", "0"}, cli_action::error, screen_choice::stored, 0, "", "", "--scale needs a whole number"},
        {{"--scale", "9"}, cli_action::error, screen_choice::stored, 0, "", "", "--scale needs a whole number"},
        {{"--scale=2x"}, cli_action::error, screen_choice::stored, 0, "", "", "--scale needs a whole number"},
        {{"--scale", "-1"}, cli_action::error, screen_choice::stored, 0, "", "", "--scale needs a whole number"},
        {{"--scale"}, cli_action::error, screen_choice::stored, 0, "", "", "--scale needs a value"},
        {{"--data="}, cli_action::error, screen_choice::stored, 0, "", "", "--data needs a folder"},
        {{"--level"}, cli_action::error, screen_choice::stored, 0, "", "", "--level needs a value"},
        {{"--windowed=yes"}, cli_action::error, screen_choice::stored, 0, "", "", "--windowed takes no value"},
        {{"--windowed", "--fullscreen"}, cli_action::error, screen_choice::stored, 0, "", "", "--windowed and --fullscreen exclude each other"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const CLI_PARSE p = parse_cli(c.args);
        EXPECT_STREQ(action_name(p.action), action_name(c.action));
        // The expected text is only the start of the error, so the rest of the wording, such as
        // the allowed range, can change without touching the table.
        EXPECT_EQ(p.error.find(c.error), 0u) << p.error;
        // The options matter only when the game is to run, so for help, version and errors the
        // remaining columns of the table are not compared.
        if (c.action != cli_action::run) continue;
        EXPECT_EQ(int(p.options.screen), int(c.screen));
        EXPECT_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.data, c.data);
        EXPECT_EQ(p.options.level, c.level);
    }
}

TEST(install_cli, help_and_version_go_to_stdout_errors_and_the_usage_to_stderr) {
    const struct {
        std::vector<std::string> args;
        // -1 is what cli_finish returns when there is nothing to finish and the program should go
        // on to start. The other values are exit statuses.
        int status;
        const char *out, *err;  // the start of each stream ("" must stay empty)
    } cases[] = {
        {{"--help"}, 0, "usage: kipo [--windowed | --fullscreen]", ""},
        {{"--version"}, 0, "kipo " KIPO_VERSION "\n", ""},
        {{"--nope"}, cli_bad_usage, "", "kipo: unknown option '--nope'\nusage: kipo "},
        {{}, -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0]);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        // The streams are passed in, so temporary files can stand for stdout and stderr and each
        // can be checked on its own.
        EXPECT_EQ(cli_finish(parse_cli(c.args), out, err), c.status);
        // Both files must be read before they are closed, because a file from tmpfile is deleted
        // when it is closed.
        const std::string o = printed(out), e = printed(err);
        std::fclose(out);
        std::fclose(err);
        EXPECT_EQ(o.rfind(c.out, 0), 0u) << o;
        EXPECT_EQ(e.rfind(c.err, 0), 0u) << e;
        // The prefix test above cannot show that a stream stayed empty, since every text starts
        // with an empty prefix. That needs its own comparison.
        if (!*c.out) {
            EXPECT_EQ(o, "");
        }
        if (!*c.err) {
            EXPECT_EQ(e, "");
        }
    }
    EXPECT_NE(std::string(cli_usage).find("--level FILE"), std::string::npos);
}

TEST(install_cli, the_screen_option_overrides_the_stored_mode_for_this_run) {
    // run_options is shared by the whole program, so it is copied here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the function early and skip the
    // restoring.
    const RUN_OPTIONS old = run_options;
    const struct {
        screen_choice screen;
        // Any value other than 0 means full screen, as -1 and 5 show. It counts only when the
        // command line made no choice: windowed beats -1, and fullscreen beats 0.
        int32_t stored;
        bool full;
    } cases[] = {
        {screen_choice::stored, -1, true},     {screen_choice::stored, 0, false},
        {screen_choice::stored, 5, true},      {screen_choice::windowed, -1, false},
        {screen_choice::fullscreen, 0, true},  {screen_choice::windowed, 0, false},
    };
    for (const auto& c : cases) {
        run_options.screen = c.screen;
        EXPECT_EQ(start_full_screen(c.stored), c.full) << int(c.screen) << " " << c.stored;
    }
    run_options = old;
}
