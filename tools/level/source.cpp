// The text source of a level: header lines, enemy lines, a legend and two character grids.
// parse_source reads it (pointing at line and column of every problem); write_source writes a
// level so that it reads back to exactly the same bytes.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "leveltool.h"

namespace {

struct token {
    std::string text;
    int column;  // 1-based
};

std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool key_char(char c) { return c > ' ' && c <= '~' && c != '#'; }

// The part of a line before its comment ('#' outside double quotes), without trailing blanks.
std::string strip_comment(const std::string& s) {
    bool quoted = false;
    size_t end = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
        if (quoted && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == '"') quoted = !quoted;
        if (!quoted && s[i] == '#') {
            end = i;
            break;
        }
    }
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(0, end);
}

std::vector<token> split(const std::string& s, int first_column) {
    std::vector<token> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t b = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > b) out.push_back({s.substr(b, i - b), first_column + int(b)});
    }
    return out;
}

bool to_int(const std::string& s, int32_t& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long x = std::strtoll(s.c_str(), &end, 10);
    if (*end || errno || x < INT32_MIN || x > INT32_MAX) return false;
    v = int32_t(x);
    return true;
}

std::string quote(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// A double-quoted text with \" \\ and \xHH; false with the column of the fault.
bool unquote(const std::string& s, size_t start, std::string& out, size_t& bad) {
    out.clear();
    size_t i = start + 1;
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\') {
            if (i + 1 >= s.size()) break;
            char c = s[i + 1];
            if (c == '"' || c == '\\') {
                out += c;
                i += 2;
            } else if (c == 'x' && i + 3 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
                       std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
                out += char(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 4;
            } else {
                bad = i;
                return false;
            }
        } else {
            out += s[i++];
        }
    }
    if (i >= s.size()) {
        bad = s.size();
        return false;
    }
    bad = i + 1;  // just past the closing quote
    return true;
}

struct parser {
    LEVEL_FILE& lev;
    SOURCE_MAP& where;
    std::vector<DIAG>& diags;
    bool failed = false;
    int line = 0;

    void error(int column, const std::string& text) {
        diags.push_back({true, line, column, text});
        failed = true;
    }
    void warn(int column, const std::string& text) { diags.push_back({false, line, column, text}); }

    bool number(const token& t, int32_t& v, const char* what) {
        if (to_int(t.text, v)) return true;
        error(t.column, std::string(what) + ": '" + t.text + "' is not a whole number");
        return false;
    }

    // "key: a b" with exactly n numbers.
    bool numbers(const std::vector<token>& t, size_t n, const char* what, std::vector<int32_t>& out,
                 int end_column) {
        if (t.size() != n) {
            error(t.size() > n ? t[n].column : end_column,
                  std::string(what) + " takes " + std::to_string(n) + (n == 1 ? " number" : " numbers"));
            return false;
        }
        out.resize(n);
        for (size_t i = 0; i < n; ++i)
            if (!number(t[i], out[i], what)) return false;
        return true;
    }
};

}  // namespace

bool parse_source(const std::string& text, LEVEL_FILE& lev, SOURCE_MAP& where, std::vector<DIAG>& diags) {
    lev = LEVEL_FILE();
    where = SOURCE_MAP();
    where.text = true;
    parser p{lev, where, diags};

    std::map<std::string, int32_t> legend;
    std::map<std::string, int> legend_line;
    enum { top, in_legend, in_back, in_front } section = top;
    bool have_size = false, have_back = false, have_front = false, legend_seen = false;
    int rows_done = 0;
    std::set<std::string> seen_keys;

    // Split into lines, accepting \n and \r\n.
    std::vector<std::string> lines;
    {
        size_t b = 0;
        while (b <= text.size()) {
            size_t e = text.find('\n', b);
            if (e == std::string::npos) e = text.size();
            std::string l = text.substr(b, e - b);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
            b = e + 1;
        }
    }

    auto start_grid = [&](bool back, int column) {
        if (!have_size) {
            p.error(column, "the size must come before the layers");
            return false;
        }
        if ((back && have_back) || (!back && have_front)) {
            p.error(column, std::string(back ? "back" : "front") + " layer given twice");
            return false;
        }
        (back ? have_back : have_front) = true;
        section = back ? in_back : in_front;
        rows_done = 0;
        return true;
    };

    for (size_t li = 0; li < lines.size() && !(p.failed && p.diags.size() > 40); ++li) {
        p.line = int(li) + 1;
        const std::string& raw = lines[li];
        std::string s = strip_comment(raw);
        size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) continue;  // blank or comment
        std::string trimmed = s.substr(first);
        int col0 = int(first) + 1;

        if (section == in_back || section == in_front) {
            bool back = section == in_back;
            const size_t cw = size_t(where.cell_width);
            const size_t want = size_t(lev.width) * cw;
            (back ? where.back_rows : where.front_rows).push_back(p.line);
            if (first != 0) p.error(1, "a layer row starts in column 1");
            size_t n = s.size();
            if (n != want) {
                p.error(int(std::min(n, want)) + 1, "layer row " + std::to_string(rows_done) + " has " +
                                                        std::to_string(n / cw) + " cells, the level is " +
                                                        std::to_string(lev.width) + " wide");
            } else {
                for (int c = 0; c < lev.width; ++c) {
                    std::string k = s.substr(size_t(c) * cw, cw);
                    auto it = legend.find(k);
                    int32_t id = 0;
                    if (it != legend.end()) {
                        id = it->second;
                    } else if (!(cw == 1 && k == ".")) {
                        p.error(int(size_t(c) * cw) + 1, "'" + k + "' is not in the legend");
                        continue;
                    }
                    (back ? lev.back_at(c, rows_done) : lev.front_at(c, rows_done)) = id;
                }
            }
            if (++rows_done == lev.height) section = top;
            continue;
        }

        std::string word = lower(trimmed.substr(0, trimmed.find_first_of(" \t:")));
        if (trimmed == "legend:") {
            if (have_back || have_front) p.error(col0, "the legend must come before the layers");
            section = in_legend;
            legend_seen = true;
            continue;
        }
        if (trimmed == "back:" || trimmed == "front:") {
            start_grid(trimmed == "back:", col0);
            continue;
        }
        if (section == in_legend && word != "enemy" && trimmed.find(':') != std::string::npos &&
            trimmed.find(':') < trimmed.find_first_of(" \t") && trimmed.find(':') > size_t(where.cell_width)) {
            section = top;  // a header line ends the legend
        }
        if (section == in_legend) {
            size_t cw = size_t(where.cell_width);
            std::string k = trimmed.substr(0, std::min(cw, trimmed.size()));
            bool ok = k.size() == cw && std::all_of(k.begin(), k.end(), key_char) &&
                      trimmed.size() > cw && std::isspace(static_cast<unsigned char>(trimmed[cw]));
            if (!ok) {
                p.error(col0, "a legend line is " + std::to_string(cw) +
                                  (cw == 1 ? " character" : " characters") + ", a space and a tile name or id");
                continue;
            }
            auto t = split(trimmed.substr(cw), col0 + int(cw));
            if (t.size() != 1) {
                p.error(t.size() > 1 ? t[1].column : col0, "one tile per legend line");
                continue;
            }
            int32_t id;
            if (const TILE_NAME* tn = tile_by_name(lower(t[0].text))) {
                id = tn->id;
            } else if (lower(t[0].text) == "empty") {
                id = 0;
            } else if (!to_int(t[0].text, id)) {
                p.error(t[0].column, "'" + t[0].text + "' is neither a tile name nor a number");
                continue;
            }
            if (legend.count(k)) {
                p.error(col0, "'" + k + "' is in the legend twice (first on line " +
                                  std::to_string(legend_line[k]) + ")");
                continue;
            }
            legend[k] = id;
            legend_line[k] = p.line;
            continue;
        }

        // Enemy lines: enemy <kind> field=value ...
        if (word == "enemy") {
            auto t = split(s.substr(first + 5), col0 + 5);
            where.enemy_lines.push_back(p.line);
            if (t.empty()) {
                p.error(col0, "an enemy needs a kind (slime, beetle, hedgehog, robot or a number)");
                continue;
            }
            LEVEL_ENEMY e{};
            const ENEMY_KIND* kind = enemy_kind_by_name(lower(t[0].text));
            if (kind) {
                e.sprite = kind->sprite;
            } else if (p.number(t[0], e.sprite, "enemy kind")) {
                kind = enemy_kind_by_sprite(e.sprite);
            } else {
                continue;
            }
            e.width = kind ? kind->width : 0;
            e.height = kind ? kind->height : 0;
            e.step_delay = 4;
            bool has_x = false, has_y = false, has_w = kind, has_h = kind, bad = false;
            int32_t floor_row = 0;
            bool has_floor = false;
            std::set<std::string> fields;
            for (size_t i = 1; i < t.size(); ++i) {
                size_t eq = t[i].text.find('=');
                if (eq == std::string::npos || eq == 0) {
                    p.error(t[i].column, "enemy fields are written name=value");
                    bad = true;
                    break;
                }
                std::string f = lower(t[i].text.substr(0, eq));
                token v{t[i].text.substr(eq + 1), t[i].column + int(eq) + 1};
                if (!fields.insert(f).second) {
                    p.error(t[i].column, "enemy field " + f + " given twice");
                    bad = true;
                    break;
                }
                int32_t n = 0;
                if (f == "dir") {
                    std::string d = lower(v.text);
                    if (d == "right") n = 0;
                    else if (d == "left") n = 1;
                    else if (!p.number(v, n, "dir")) { bad = true; break; }
                    e.direction = n;
                    continue;
                }
                if (!p.number(v, n, f.c_str())) {
                    bad = true;
                    break;
                }
                if (f == "x") e.x = n, has_x = true;
                else if (f == "y") e.y = n, has_y = true;
                else if (f == "floor") floor_row = n, has_floor = true;
                else if (f == "x_offset") e.x_offset = n;
                else if (f == "y_offset") e.y_offset = n;
                else if (f == "width") e.width = n, has_w = true;
                else if (f == "height") e.height = n, has_h = true;
                else if (f == "delay") e.step_delay = n;
                else {
                    p.error(t[i].column, "unknown enemy field '" + f +
                                             "' (x, y, floor, x_offset, y_offset, width, height, delay, dir)");
                    bad = true;
                    break;
                }
            }
            if (bad) continue;
            if (has_y && has_floor) {
                p.error(col0, "give an enemy y or floor, not both");
                continue;
            }
            if (!has_x || !(has_y || has_floor) || !has_w || !has_h) {
                p.error(col0, std::string("an enemy needs x and y (or floor)") +
                                  (kind ? "" : ", and width and height for a kind without a picture size"));
                continue;
            }
            // Standing on floor row k: its box ends on the last pixel row above the floor.
            if (has_floor) e.y = int32_t(int64_t(floor_row) * 32 - 1 - e.height - e.y_offset);
            lev.enemies.push_back(e);
            if (lev.enemies.size() > size_t(level_max_enemies)) p.error(col0, "more than 500 enemies");
            continue;
        }

        size_t colon = trimmed.find(':');
        if (colon == std::string::npos) {
            p.error(col0, "expected 'key: value', an enemy line, 'legend:', 'back:' or 'front:'");
            continue;
        }
        std::string key = lower(trimmed.substr(0, colon));
        int vcol = col0 + int(colon) + 1;
        std::string value = trimmed.substr(colon + 1);
        auto t = split(value, vcol);
        int end_col = int(s.size()) + 1;
        if (!seen_keys.insert(key).second && !key.empty()) {
            p.error(col0, key + " given twice");
            continue;
        }
        std::vector<int32_t> v;
        if (key == "name" || key == "name_rest") {
            // A quoted name keeps every character; a bare one runs to the end of the line.
            std::string rawv = raw.substr(first + colon + 1);
            size_t q = rawv.find_first_not_of(" \t");
            std::string out;
            if (q != std::string::npos && rawv[q] == '"') {
                size_t bad = 0;
                if (!unquote(rawv, q, out, bad)) {
                    p.error(vcol + int(bad), "unfinished or bad quoted text");
                    continue;
                }
                size_t after = rawv.find_first_not_of(" \t", bad);
                if (after != std::string::npos && rawv[after] != '#') {
                    p.error(vcol + int(after), "text after the closing quote");
                    continue;
                }
            } else if (q != std::string::npos) {
                out = rawv.substr(q);
                while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
            }
            if (key == "name") {
                where.name_line = p.line;
                lev.name = out.substr(0, level_name_max);
                if (out.size() > size_t(level_name_max)) {
                    if (seen_keys.count("name_rest"))
                        p.error(col0, "a name longer than 31 characters cannot have a name_rest");
                    lev.name_rest = out.substr(level_name_max) + lev.name_rest;
                    p.warn(vcol, "the name has " + std::to_string(out.size()) +
                                     " characters; the game shows the first 31");
                }
            } else {
                lev.name_rest += out;
            }
        } else if (key == "size") {
            std::vector<token> tt;
            for (auto& x : t)
                if (x.text != "x") tt.push_back(x);
            if (!p.numbers(tt, 2, "size", v, end_col)) continue;
            where.size_line = p.line;
            for (int i = 0; i < 2; ++i)
                if (v[i] < 1 || v[i] > level_max_side) {
                    p.error(tt[i].column, std::string(i ? "height " : "width ") + std::to_string(v[i]) +
                                              " outside 1..300");
                }
            if (p.failed) continue;
            lev.width = v[0];
            lev.height = v[1];
            lev.back.assign(size_t(v[0]) * size_t(v[1]), 0);
            lev.front.assign(size_t(v[0]) * size_t(v[1]), 0);
            have_size = true;
        } else if (key == "hero" || key == "camera") {
            if (!p.numbers(t, 2, key.c_str(), v, end_col)) continue;
            if (key == "hero") lev.hero_x = v[0], lev.hero_y = v[1], where.hero_line = p.line;
            else lev.camera_x = v[0], lev.camera_y = v[1], where.camera_line = p.line;
        } else if (key == "facing") {
            if (t.size() == 1 && lower(t[0].text) == "right") lev.facing = 0;
            else if (t.size() == 1 && lower(t[0].text) == "left") lev.facing = 1;
            else if (p.numbers(t, 1, "facing", v, end_col)) lev.facing = v[0];
        } else if (key == "background") {
            int32_t b = t.size() == 1 ? backdrop_by_name(lower(t[0].text)) : -1;
            where.background_line = p.line;
            if (b >= 0) lev.background = b;
            else if (p.numbers(t, 1, "background (a backdrop name or a def object)", v, end_col)) lev.background = v[0];
        } else if (key == "music" || key == "time" || key == "gems") {
            if (!p.numbers(t, 1, key.c_str(), v, end_col)) continue;
            if (key == "music") lev.music = v[0];
            if (key == "time") lev.time = v[0], where.time_line = p.line;
            if (key == "gems") lev.gems_needed = v[0], where.gems_line = p.line;
        } else if (key == "unused") {
            if (p.numbers(t, 2, "unused", v, end_col)) lev.unused1 = v[0], lev.unused2 = v[1];
        } else if (key == "cell") {
            if (!p.numbers(t, 1, "cell", v, end_col)) continue;
            if (legend_seen || v[0] < 1 || v[0] > 4) {
                p.error(t[0].column, "cell is 1 to 4 characters and comes before the legend");
                continue;
            }
            where.cell_width = v[0];
        } else if (key == "role") {
            static const char* const roles[] = {"level", "backdrop", "save_room", "bonus"};
            if (t.size() != 1 || std::none_of(std::begin(roles), std::end(roles),
                                              [&](const char* r) { return lower(t[0].text) == r; })) {
                p.error(vcol, "role is level, backdrop, save_room or bonus");
                continue;
            }
            where.role = lower(t[0].text);
        } else if (key == "line_end") {
            std::string e = t.size() == 1 ? lower(t[0].text) : "";
            if (e == "newline") lev.line_end = "\n";
            else if (e == "crlf") lev.line_end = "\r\n";
            else if (e == "cr") lev.line_end = "\r";
            else if (e == "none") lev.line_end = "";
            else p.error(vcol, "line_end is newline, crlf, cr or none");
        } else if (key == "trailing") {
            std::string hex;
            for (auto& x : t) hex += x.text;
            if (hex.size() % 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                p.error(vcol, "trailing is written as pairs of hex digits");
                continue;
            }
            for (size_t i = 0; i < hex.size(); i += 2)
                lev.trailing.push_back(static_cast<unsigned char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
        } else {
            p.error(col0, "unknown key '" + key + "'");
        }
    }
    p.line = int(lines.size());
    if (section == in_back || section == in_front)
        p.error(1, std::string("the ") + (section == in_back ? "back" : "front") + " layer has " +
                       std::to_string(rows_done) + " rows, the level is " + std::to_string(lev.height) + " high");
    if (!have_size) p.error(1, "no size line");
    else if (!have_back) p.error(1, "no back layer");
    return !p.failed;
}

std::string write_source(const LEVEL_FILE& lev) {
    // Keys: '.' for the empty tile, then one character per tile id; two when they run out.
    static const std::string alphabet =
        "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&'()*+,-/:;<>?@[\\]^_`{|}~\".";
    std::vector<int32_t> ids;
    {
        std::set<int32_t> seen;
        for (const auto* layer : {&lev.back, &lev.front})
            for (int32_t id : *layer)
                if (seen.insert(id).second) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
    }
    size_t cw = 1, room = alphabet.size();
    while (room < ids.size()) ++cw, room *= alphabet.size();
    std::map<int32_t, std::string> key;
    size_t next = 0;
    auto make_key = [&](size_t n) {
        std::string k(cw, ' ');
        for (size_t i = cw; i-- > 0;) k[i] = alphabet[n % alphabet.size()], n /= alphabet.size();
        return k;
    };
    const size_t dot = alphabet.size() - 1;  // '.' is the last letter of the alphabet
    std::set<std::string> taken;
    if (cw == 1) {
        // Keys that say what they are, for the tiles players look for first.
        static const std::pair<int32_t, char> preferred[] = {
            {0, '.'},   {217, 'G'}, {222, 'E'}, {223, 'O'}, {4, 'Z'},   {204, '^'}, {203, 'v'},
            {209, 'K'}, {221, 'X'}, {188, '-'}, {191, '-'}, {197, '-'}, {216, '1'}, {211, '2'}, {206, '3'}};
        for (const auto& [id, ch] : preferred)
            if (!key.count(id) && std::binary_search(ids.begin(), ids.end(), id) && taken.insert(std::string(1, ch)).second)
                key[id] = std::string(1, ch);
    }
    for (int32_t id : ids) {
        if (key.count(id)) continue;
        std::string k;
        do {
            if (cw == 1 && next == dot) ++next;
            k = make_key(next++);
        } while (taken.count(k));
        taken.insert(k);
        key[id] = k;
    }

    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line("# Kipo level. See docs/levels.md; kipolevel compile turns it into a .lev file.");
    line("name: " + quote(lev.name));
    if (!lev.name_rest.empty()) line("name_rest: " + quote(lev.name_rest));
    line("size: " + std::to_string(lev.width) + " " + std::to_string(lev.height));
    line("hero: " + std::to_string(lev.hero_x) + " " + std::to_string(lev.hero_y));
    line("camera: " + std::to_string(lev.camera_x) + " " + std::to_string(lev.camera_y));
    line("facing: " + (lev.facing == 0 ? std::string("right") : lev.facing == 1 ? "left" : std::to_string(lev.facing)));
    const char* bname = backdrop_name(lev.background);
    line("background: " + (bname ? std::string(bname) : std::to_string(lev.background)));
    line("time: " + std::to_string(lev.time));
    line("gems: " + std::to_string(lev.gems_needed));
    line("music: " + std::to_string(lev.music));
    if (lev.unused1 || lev.unused2) line("unused: " + std::to_string(lev.unused1) + " " + std::to_string(lev.unused2));
    if (lev.line_end != "\n")
        line(std::string("line_end: ") + (lev.line_end == "\r\n" ? "crlf" : lev.line_end == "\r" ? "cr" : "none"));
    if (!lev.trailing.empty()) {
        static const char hex[] = "0123456789abcdef";
        std::string h;
        for (unsigned char c : lev.trailing) h += hex[c >> 4], h += hex[c & 15];
        line("trailing: " + h);
    }
    if (cw > 1) line("cell: " + std::to_string(cw));
    if (!lev.enemies.empty()) out += "\n";
    for (const auto& e : lev.enemies) {
        const ENEMY_KIND* k = enemy_kind_by_sprite(e.sprite);
        std::string dir = e.direction == 0 ? "right" : e.direction == 1 ? "left" : std::to_string(e.direction);
        line("enemy " + (k ? std::string(k->name) : std::to_string(e.sprite)) + " x=" + std::to_string(e.x) +
             " y=" + std::to_string(e.y) + " x_offset=" + std::to_string(e.x_offset) + " y_offset=" +
             std::to_string(e.y_offset) + " width=" + std::to_string(e.width) + " height=" +
             std::to_string(e.height) + " delay=" + std::to_string(e.step_delay) + " dir=" + dir);
    }
    out += "\nlegend:\n";
    for (int32_t id : ids) {
        const TILE_NAME* t = tile_by_id(id);
        line(key[id] + " " + (id == 0 ? std::string("empty") : t ? std::string(t->name) : std::to_string(id)));
    }
    for (int layer = 0; layer < 2; ++layer) {
        out += layer == 0 ? "\nback:\n" : "\nfront:\n";
        for (int r = 0; r < lev.height; ++r) {
            std::string row;
            for (int c = 0; c < lev.width; ++c) row += key[layer == 0 ? lev.back_at(c, r) : lev.front_at(c, r)];
            line(row);
        }
    }
    return out;
}
