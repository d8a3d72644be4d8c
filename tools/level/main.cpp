// kipolevel: compile a level's text source into a .lev file, turn a .lev file back into
// text, and check either for problems.
#include <allegro.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "files.h"
#include "leveltool.h"

namespace {

// Goes to stderr in each case. The exit status is 2 when the arguments do not fit and 0 when the
// command itself is --help or -h.
const char usage[] =
    "usage: kipolevel compile [--strict] in.txt out.lev   text source -> level file\n"
    "       kipolevel decompile in.lev out.txt            level file -> text source\n"
    "       kipolevel check [--strict] [--backdrop] file  a .lev or a text source\n"
    "  --strict    warnings count as errors\n"
    "  --backdrop  the file is a menu backdrop (needs no exit)\n"
    "See docs/levels.md for the text format.\n";

struct options {
    bool strict = false, backdrop = false;
    std::vector<std::string> files;
};

void print(const std::string& path, const DIAG& d) {
    std::cerr << path;
    if (d.line > 0) std::cerr << ":" << d.line << ":" << d.column;
    std::cerr << ": " << (d.error ? "error" : "warning") << ": " << d.text << "\n";
}

// The :: is needed: inside this namespace the name finds the vector overload first, which does not
// take a pointer and a size.
bool has_pack_magic(const std::vector<unsigned char>& bytes) { return ::has_pack_magic(bytes.data(), bytes.size()); }

// A level file by its packed-file magic, or by its name when it is not even packed.
bool is_packed(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The magic wins over the name, so a packed file called level.txt is still read as a level.
    if (has_pack_magic(bytes)) return true;
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A .lev without the magic counts as packed too, so that load_packed can say what is wrong
    // with it instead of the text parser complaining about binary lines.
    return ext == ".lev";
}

// The level in a packed file's bytes.
bool load_packed(const std::vector<unsigned char>& bytes, LEVEL_FILE& lev, std::string& error) {
    std::vector<unsigned char> plain;
    // Tested before unpacking, because a failure of the unpacking below is reported as the size
    // limit.
    if (!has_pack_magic(bytes)) {
        error = "not a packed file (it does not start with slh! or slh.)";
        return false;
    }
    if (!unpack_level_memory(bytes.data(), long(bytes.size()), plain)) {
        error = "it holds more than 64 MiB when unpacked";
        return false;
    }
    return parse_level(plain.data(), plain.size(), lev, error);
}

// The level in a text source's bytes; false when the source has errors.
bool load_text(const std::vector<unsigned char>& bytes, LEVEL_FILE& lev, SOURCE_MAP& where,
               std::vector<DIAG>& diags) {
    if (!parse_source(std::string(bytes.begin(), bytes.end()), lev, where, diags)) return false;
    // Whatever the game's reader refuses must not be compiled.
    const std::vector<unsigned char> plain = level_bytes(lev);
    // Only the verdict of parse_level matters here; this second level is thrown away.
    LEVEL_FILE again;
    std::string error;
    if (!parse_level(plain.data(), plain.size(), again, error)) {
        diags.push_back({true, 0, 0, "the game would refuse this level: " + error});
        return false;
    }
    return true;
}

// Reads a file for a command; false (after saying why) when it cannot be read.
bool read(const std::string& path, INPUT_FILE& in) {
    std::string error;
    if (read_input(path, in, error)) return true;
    std::cerr << path << ": error: " << error << "\n";
    return false;
}

// Load a level from either form and check it; every problem goes to diags. 0 fine, 1 errors.
int load_any(const std::string& path, const INPUT_FILE& in, const options& opt, LEVEL_FILE& lev,
             SOURCE_MAP& where, std::vector<DIAG>& diags) {
    // compile turns packed files away before it calls this, so the packed branch serves check.
    if (is_packed(path, in.bytes)) {
        std::string error;
        // A level that did not load is not handed to check_level, here or in the text branch.
        if (!load_packed(in.bytes, lev, error)) {
            diags.push_back({true, 0, 0, error});
            return 1;
        }
        where = SOURCE_MAP();
    } else if (!load_text(in.bytes, lev, where, diags)) {
        return 1;
    }
    // A role line in the text wins over --backdrop. A .lev has no role of its own, so there the
    // option decides.
    if (opt.backdrop && where.role.empty()) where.role = "backdrop";
    check_level(lev, where, diags);
    return 0;
}

// Prints all messages before it decides, and returns the exit status: 1 for an error, or for a
// warning under --strict.
int report(const std::string& path, const std::vector<DIAG>& diags, const options& opt) {
    int errors = 0, warnings = 0;
    for (const auto& d : diags) {
        print(path, d);
        (d.error ? errors : warnings)++;
    }
    if (errors || (opt.strict && warnings)) return 1;
    return 0;
}

// The output must not be the input: the failed or half-done write would take the source with it.
bool distinct(const std::string& out, const INPUT_FILE& in, const std::string& in_path) {
    // Equal spellings settle it at once; same_file is asked when the paths differ as text.
    if (out != in_path && !same_file(out, in)) return true;
    std::cerr << out << ": error: the output is the input file; give another name\n";
    return false;
}

bool write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string error;
    if (write_output(path, bytes, error)) return true;
    std::cerr << path << ": error: " << error << "\n";
    return false;
}

// Returns the exit status: 0 written, 1 a problem with the files or the level, 2 wrong usage. The
// output is touched last, after all checks have passed.
int compile(const options& opt) {
    if (opt.files.size() != 2) return std::fputs(usage, stderr), 2;
    const std::string& in = opt.files[0];
    INPUT_FILE file;
    if (!read(in, file)) return 1;
    // Without this test load_any would accept the packed file and it would simply be packed again.
    if (is_packed(in, file.bytes)) {
        std::cerr << in << ": error: already a level file (decompile turns it into text)\n";
        return 1;
    }
    LEVEL_FILE lev;
    SOURCE_MAP where;
    std::vector<DIAG> diags;
    int bad = load_any(in, file, opt, lev, where, diags);
    // report stands first so that the messages are printed even when loading failed. Under
    // --strict a warning stops the compile here, before any output.
    if (report(in, diags, opt) || bad) return 1;
    if (!distinct(opt.files[1], file, in)) return 1;
    const std::vector<unsigned char> plain = level_bytes(lev), packed = pack_bytes(plain);
    std::vector<unsigned char> check;
    // Unpacks the fresh result and compares it with the plain bytes, so a packing failure ends
    // with an error and no output file.
    if (packed.empty() || !unpack_level_memory(packed.data(), long(packed.size()), check) || check != plain) {
        std::cerr << in << ": error: the packed form does not unpack to the level\n";
        return 1;
    }
    return write(opt.files[1], packed) ? 0 : 1;
}

int decompile(const options& opt) {
    if (opt.files.size() != 2) return std::fputs(usage, stderr), 2;
    const std::string& in = opt.files[0];
    INPUT_FILE file;
    if (!read(in, file)) return 1;
    LEVEL_FILE lev;
    std::string error;
    // Calls load_packed without asking is_packed, so a text source given by mistake gets the
    // message about the missing magic.
    if (!load_packed(file.bytes, lev, error)) {
        std::cerr << in << ": error: " << error << "\n";
        return 1;
    }
    if (!distinct(opt.files[1], file, in)) return 1;
    std::string text = write_source(lev);
    // The text can be far longer than the level: quote turns one unprintable byte of the name into
    // four characters, \xHH.
    if (text.size() > text_max_bytes) {
        std::cerr << in << ": error: as text this level would have " << text.size()
                  << " bytes, more than the 16 MiB that compile reads (its name line or the bytes after "
                     "it are very long)\n";
        return 1;
    }
    // The text must give back the very same bytes; refuse rather than write a lossy source.
    LEVEL_FILE again;
    SOURCE_MAP where;
    std::vector<DIAG> diags;
    // Compares the level bytes, not the text. The messages in diags are not printed, since they
    // would point into a text the user never sees.
    if (!parse_source(text, again, where, diags) || level_bytes(again) != level_bytes(lev)) {
        std::cerr << in << ": error: this level cannot be written as text exactly\n";
        return 1;
    }
    return write(opt.files[1], std::vector<unsigned char>(text.begin(), text.end())) ? 0 : 1;
}

// A file that cannot be read or has errors does not stop the loop; status remembers it for the
// end.
int check(const options& opt) {
    if (opt.files.empty()) return std::fputs(usage, stderr), 2;
    int status = 0;
    for (const auto& f : opt.files) {
        LEVEL_FILE lev;
        SOURCE_MAP where;
        std::vector<DIAG> diags;
        INPUT_FILE file;
        if (!read(f, file)) {
            status = 1;
            continue;
        }
        int bad = load_any(f, file, opt, lev, where, diags);
        // report comes first here too, or the short circuit would swallow the messages of a file
        // that failed to load.
        if (report(f, diags, opt) || bad) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Packed files need the library, but no screen, keyboard or sound.
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
        std::cerr << "kipolevel: cannot start the Allegro library\n";
        return 1;
    }
    guard_outputs();
    if (argc < 2) return std::fputs(usage, stderr), 2;
    std::string cmd = argv[1];
    options opt;
    // Options and files may be mixed in any order after the command. A lone "-" counts as a file
    // name, while an unknown option such as -x ends with the usage.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--strict") opt.strict = true;
        else if (a == "--backdrop") opt.backdrop = true;
        else if (a.size() > 1 && a[0] == '-' && a != "-") return std::fputs(usage, stderr), 2;
        else opt.files.push_back(a);
    }
    if (cmd == "compile") return compile(opt);
    if (cmd == "decompile") return decompile(opt);
    if (cmd == "check") return check(opt);
    // Reached for an unknown command as well as for a plain request for help; the status tells
    // them apart.
    std::fputs(usage, stderr);
    return cmd == "--help" || cmd == "-h" ? 0 : 2;
}
