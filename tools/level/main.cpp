// kipolevel: compile a level's text source into a .lev file, turn a .lev file back into
// text, and check either for problems.
#include <allegro.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "leveltool.h"

namespace {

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

bool read_text(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A level file by its packed-file magic, or by its name when it is not even packed.
bool is_packed(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char m[4] = {};
    in.read(m, 4);
    if (in.gcount() == 4 && std::memcmp(m, "slh", 3) == 0 && (m[3] == '!' || m[3] == '.')) return true;
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".lev";
}

// Load a level from either form; prints every problem. 0 fine, 1 errors.
int load_any(const std::string& path, const options& opt, LEVEL_FILE& lev, SOURCE_MAP& where,
             std::vector<DIAG>& diags) {
    if (is_packed(path)) {
        std::string error;
        if (!read_level_file(path.c_str(), lev, error)) {
            diags.push_back({true, 0, 0, error});
            return 1;
        }
        where = SOURCE_MAP();
    } else {
        std::string text;
        if (!read_text(path, text)) {
            diags.push_back({true, 0, 0, "cannot read the file"});
            return 1;
        }
        if (!parse_source(text, lev, where, diags)) return 1;
    }
    if (opt.backdrop && where.role.empty()) where.role = "backdrop";
    check_level(lev, where, diags);
    return 0;
}

int report(const std::string& path, const std::vector<DIAG>& diags, const options& opt) {
    int errors = 0, warnings = 0;
    for (const auto& d : diags) {
        print(path, d);
        (d.error ? errors : warnings)++;
    }
    if (errors || (opt.strict && warnings)) return 1;
    return 0;
}

int compile(const options& opt) {
    if (opt.files.size() != 2) return std::fputs(usage, stderr), 2;
    const std::string& in = opt.files[0];
    if (is_packed(in)) {
        std::cerr << in << ": error: already a level file (decompile turns it into text)\n";
        return 1;
    }
    LEVEL_FILE lev;
    SOURCE_MAP where;
    std::vector<DIAG> diags;
    int bad = load_any(in, opt, lev, where, diags);
    if (report(in, diags, opt) || bad) return 1;
    if (!write_level_file(opt.files[1].c_str(), lev)) {
        std::cerr << opt.files[1] << ": error: cannot write the level file\n";
        return 1;
    }
    return 0;
}

int decompile(const options& opt) {
    if (opt.files.size() != 2) return std::fputs(usage, stderr), 2;
    LEVEL_FILE lev;
    std::string error;
    if (!read_level_file(opt.files[0].c_str(), lev, error)) {
        std::cerr << opt.files[0] << ": error: " << error << "\n";
        return 1;
    }
    std::string text = write_source(lev);
    // The text must give back the very same bytes; refuse rather than write a lossy source.
    LEVEL_FILE again;
    SOURCE_MAP where;
    std::vector<DIAG> diags;
    if (!parse_source(text, again, where, diags) || level_bytes(again) != level_bytes(lev)) {
        std::cerr << opt.files[0] << ": error: this level cannot be written as text exactly\n";
        return 1;
    }
    std::ofstream out(opt.files[1], std::ios::binary);
    out << text;
    if (!out.flush()) {
        std::cerr << opt.files[1] << ": error: cannot write the text\n";
        return 1;
    }
    return 0;
}

int check(const options& opt) {
    if (opt.files.empty()) return std::fputs(usage, stderr), 2;
    int status = 0;
    for (const auto& f : opt.files) {
        LEVEL_FILE lev;
        SOURCE_MAP where;
        std::vector<DIAG> diags;
        int bad = load_any(f, opt, lev, where, diags);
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
    if (argc < 2) return std::fputs(usage, stderr), 2;
    std::string cmd = argv[1];
    options opt;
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
    std::fputs(usage, stderr);
    return cmd == "--help" || cmd == "-h" ? 0 : 2;
}
