// The text source of a level: header lines, enemy lines, a legend and two character grids.
// parse_source reads it (pointing at line and column of every problem); write_source writes a
// level so that it reads back to exactly the same bytes.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "leveltool.h"

// Leaves v untouched on failure. The conversion runs in long long so that a number just out of
// range, such as 2147483648, is read correctly and then refused instead of being wrapped.
bool to_int(const std::string& s, int32_t& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long long x = std::strtoll(s.c_str(), &end, 10);
    // *end catches what follows the digits ("12a") and also a lone "-", where nothing is converted
    // and end stays at the start.
    if (*end || errno || x < INT32_MIN || x > INT32_MAX) return false;
    v = int32_t(x);
    return true;
}

namespace {

// A word between blanks and the place where it starts. The column counts bytes; parser::column_of
// turns it into characters when a message is made.
struct token {
    std::string text;
    int column;  // 1-based
};

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
    // char is signed.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Printable ASCII that may stand in a legend key. A blank ends the key, and '#' starts a comment
// on a layer row, so neither can be part of one.
bool key_char(char c) { return c > ' ' && c <= '~' && c != '#'; }

// UTF-8: the length of the character that starts at byte i, and whether it is a whole
// multi-byte sequence. A byte that starts no valid sequence counts as one character of its own.
size_t char_len(const std::string& s, size_t i, bool* multibyte = nullptr) {
    const auto b = static_cast<unsigned char>(s[i]);
    // 0xc0, 0xc1 and bytes above 0xf4 never start valid UTF-8, so they fall to length 1 like ASCII
    // and stray continuation bytes.
    size_t n = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 1;
    // Setting n to 1 also ends the loop. A three-byte start with one byte left in the string
    // therefore counts as one character, and the caller goes on at the next byte.
    for (size_t k = 1; k < n; ++k)
        if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) n = 1;
    if (multibyte) *multibyte = n > 1;
    return n;
}

// Byte offsets at which the characters of s start, and s.size() last.
std::vector<size_t> char_starts(const std::string& s) {
    // n characters give n + 1 entries, so character i spans at[i] to at[i + 1] without a special
    // case for the last. A one-byte letter followed by a two-byte one gives 0, 1, 3; an empty
    // string gives just 0.
    std::vector<size_t> at;
    for (size_t i = 0; i < s.size(); i += char_len(s, i)) at.push_back(i);
    at.push_back(s.size());
    return at;
}

// The number of characters in the first n bytes of s.
int chars_before(const std::string& s, size_t n) {
    // An offset in the middle of a character counts that character, and an n past the end stops at
    // the end.
    int count = 0;
    for (size_t i = 0; i < s.size() && i < n; i += char_len(s, i)) ++count;
    return count;
}

// A text from the file as a message quotes it: control and stray bytes as \xHH, and cut after
// 40 characters, so that a huge or binary token cannot flood the terminal.
std::string shown(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    constexpr int most = 40;
    std::string out;
    int count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        // Tested before the next character is added, so a text of exactly 40 characters is shown
        // whole, without the dots.
        if (count == most) return out + "...";
        bool multi = false;
        const size_t n = char_len(s, i, &multi);
        const auto c = static_cast<unsigned char>(s[i]);
        // A whole UTF-8 character is copied as it is; a stray byte above 127 has multi false and
        // is written as \xHH.
        if (multi) {
            out.append(s, i, n);
        } else if (c < 32 || c >= 127) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
        i += n;
    }
    return out;
}

// Edits between two short words (a letter added, dropped, changed, or two swapped), for the
// "did you mean" hints.
size_t distance(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits between the first i letters of a and the first j of b. The
    // first row and column stand for an empty word: all letters added or dropped.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            // The cheapest of dropping a letter, adding one, or changing one, which costs nothing
            // when the letters are equal.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two neighbouring letters swapped cost one edit instead of two: "bcak" against "back"
            // finds the swap at i = j = 3 and takes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The keys that the header branches of parse_source understand. A key handled there but absent
// here would get no spelling hint and would not end a layer that is read blind.
const char* const header_keys[] = {"name", "name_rest", "size", "hero", "camera", "facing", "background",
                                   "time", "gems", "music", "unused", "cell", "role", "line_end", "trailing"};

bool is_header_key(const std::string& k) {
    return std::any_of(std::begin(header_keys), std::end(header_keys), [&](const char* h) { return k == h; });
}

// The known key a misspelt one most likely means, or "".
std::string nearest_key(const std::string& k) {
    // Very short words are within an edit or two of too many keys, and long ones of none, so
    // neither gets a hint.
    if (k.size() < 3 || k.size() > 12) return "";
    // Keys of up to four letters allow one edit, longer ones two: "tiem" gives time, "bakgrond"
    // gives background. The first match in the list is taken, not the closest.
    for (const char* h : header_keys)
        if (distance(k, h) <= (std::strlen(h) > 4 ? 2u : 1u)) return h;
    return "";
}

// The part of a line before its comment ('#' outside double quotes), without trailing blanks.
std::string strip_comment(const std::string& s) {
    bool quoted = false;
    size_t end = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
        // Inside quotes a backslash takes the next character with it, so \" does not close the
        // text. In "a\"#b" the '#' is still quoted and stays.
        if (quoted && s[i] == '\\') {
            ++i;
            continue;
        }
        if (s[i] == '"') quoted = !quoted;
        // An unclosed quote hides a later '#', so the rest of the line stays in the text.
        if (!quoted && s[i] == '#') {
            end = i;
            break;
        }
    }
    while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
    return s.substr(0, end);
}

// Splits at white space. first_column is the byte column of s[0] in the whole line, so tokens cut
// from a substring still point at the right place.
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

// The inverse of unquote. Line breaks are escaped with the other control bytes, so a quoted text
// always stays on one line and is pure ASCII.
std::string quote(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    // unsigned char keeps c >> 4 within 0..15 for bytes above 127; a negative char would index
    // outside hex.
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
    // s[start] is the opening quote. On success bad holds the position after the closing quote, so
    // the caller can look at what follows; on failure it holds the place to report.
    size_t i = start + 1;
    while (i < s.size() && s[i] != '"') {
        if (s[i] == '\\') {
            if (i + 1 >= s.size()) {  // a backslash at the end escapes no closing quote
                bad = s.size();
                return false;
            }
            char c = s[i + 1];
            if (c == '"' || c == '\\') {
                out += c;
                i += 2;
            } else if (c == 'x' && i + 3 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
                       std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
                // Both digits have been checked by now, so the conversion cannot fail. \x41 gives
                // 'A'.
                out += char(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 4;
            } else {
                // An unknown escape is refused, with the backslash as its place, instead of being
                // kept as text.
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

// The message side of one parse_source call. It holds references to the caller's objects, and
// parse_source must set line and raw for each line before anything is reported.
struct parser {
    LEVEL_FILE& lev;
    SOURCE_MAP& where;
    std::vector<DIAG>& diags;
    bool failed = false;
    int line = 0;
    const std::string* raw = nullptr;  // the line, for columns

    // Columns are handed in as byte offsets + 1 into the line and reported in characters, as
    // editors count them.
    int column_of(int byte_column) const {
        // With a two-byte letter at the start of the line, byte column 4 has two characters before
        // it and is reported as column 3. Without a line the column passes through unchanged.
        return raw && byte_column > 0 ? chars_before(*raw, size_t(byte_column - 1)) + 1 : byte_column;
    }
    // Notes the failure and returns, so parsing goes on and later lines are checked too. A warning
    // leaves failed alone.
    void error(int column, const std::string& text) {
        diags.push_back({true, line, column_of(column), text});
        failed = true;
    }
    void warn(int column, const std::string& text) { diags.push_back({false, line, column_of(column), text}); }

    // what names the field or key in the message. On false the error is already reported and the
    // caller just gives up on its line.
    bool number(const token& t, int32_t& v, const char* what) {
        if (to_int(t.text, v)) return true;
        error(t.column, std::string(what) + ": '" + shown(t.text) + "' is not a whole number");
        return false;
    }

    // "key: a b" with exactly n numbers.
    bool numbers(const std::vector<token>& t, size_t n, const char* what, std::vector<int32_t>& out,
                 int end_column) {
        if (t.size() != n) {
            // Points at the first number too many, or at the end of the line when some are
            // missing.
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

// Reads line by line, with section deciding how a line is taken: header and enemy lines, legend
// entries, or rows of a layer. An error skips what it spoils and the reading goes on, so one run
// can report many faults. When the result is false, lev may be filled in part.
bool parse_source(const std::string& text, LEVEL_FILE& lev, SOURCE_MAP& where, std::vector<DIAG>& diags) {
    // Both results start afresh, so nothing of an earlier level can survive in a field the text
    // does not mention.
    lev = LEVEL_FILE();
    where = SOURCE_MAP();
    where.text = true;
    parser p{lev, where, diags};

    // Key text to tile id. legend_line remembers where a key was first given, for the message
    // about a second one.
    std::map<std::string, int32_t> legend;
    std::map<std::string, int> legend_line;
    enum { top, in_legend, in_back, in_front } section = top;
    // have_back and have_front are set as soon as a layer begins, even a faulty one.
    bool have_size = false, have_back = false, have_front = false, legend_seen = false;
    // A layer whose rows cannot be measured (no size yet, or the layer given twice) is read
    // blind, up to the next section or header line, with its keys looked up when there is a
    // legend: one fault gives one message, and the rest of the file is still checked.
    bool blind = false;
    // An error already stands for the missing size: its line was wrong, or an unknown key came
    // before it (the size line misspelt, most likely).
    bool size_reported = false;
    int rows_done = 0;
    // Header keys met so far, in lower case, whether or not their values were good.
    std::set<std::string> seen_keys;

    auto start_grid = [&](bool back, int column) {
        bool& have = back ? have_back : have_front;
        section = back ? in_back : in_front;
        rows_done = 0;
        // Must come before have is set below; afterwards a layer given for the first time would
        // look like a repeated one.
        blind = have || !have_size;
        if (have) p.error(column, std::string(back ? "back" : "front") + " layer given twice");
        have = true;
    };
    // A section word written with a small typo ("legand:", "back"): said, then taken as meant.
    auto section_typo = [&](const std::string& key, int column) {
        // The same tolerance as nearest_key: two edits for legend and front, one for back.
        // "legand" is one edit from legend.
        for (const char* w : {"legend", "back", "front"})
            if (distance(key, w) <= (std::strlen(w) > 4 ? 2u : 1u)) {
                if (key == w) p.error(column, "a ':' belongs after " + key);
                else p.error(column, "unknown key '" + shown(key) + "' (did you mean " + w + ":?)");
                // The first letter tells the three words apart. The error stands, but the section
                // opens, so its lines are not reported one by one as nonsense.
                if (w[0] == 'l') section = in_legend, legend_seen = true;
                else start_grid(w[0] == 'b', column);
                return true;
            }
        return false;
    };

    // Lines end in \n, \r\n or a lone \r; a UTF-8 byte order mark at the start is not text.
    // They are taken one at a time: a file of nothing but line breaks costs no memory.
    size_t next = text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
    std::string raw;
    bool cut_short = false;
    // <= and not <, so an empty text and the empty piece after a final line break still pass
    // through as a line. The step past the end then stops the loop.
    while (next <= text.size()) {
        // Needs an error as well as more than 40 messages; warnings alone do not stop the reading.
        if (p.failed && p.diags.size() > 40) {
            cut_short = true;
            break;
        }
        size_t end = text.find_first_of("\r\n", next);
        if (end == std::string::npos) end = text.size();
        raw.assign(text, next, end - next);
        // Skips \r\n as one break. A \r followed by anything else is a break by itself, so \r\r
        // counts two lines.
        next = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++p.line;
        p.raw = &raw;

        // Layer rows are handled before strip_comment, because '"' may be a legend key here and
        // must not hide a '#' behind it.
        if (section == in_back || section == in_front) {
            // '#' is never a key, so a comment on a row starts at the first one.
            std::string row = raw.substr(0, raw.find('#'));
            while (!row.empty() && std::isspace(static_cast<unsigned char>(row.back()))) row.pop_back();
            const size_t lead = row.find_first_not_of(" \t");
            // A blank or comment line inside a layer does not count as a row, so rows_done stays.
            if (lead == std::string::npos) continue;  // blank or comment
            const bool back = section == in_back;
            const size_t cw = size_t(where.cell_width);
            const std::vector<size_t> at = char_starts(row);  // rows count characters, not bytes
            // Length of the row in characters, since at has one entry more than there are
            // characters.
            const size_t n = at.size() - 1;
            const std::string word = row.substr(lead);
            const bool next_section = word == "legend:" || word == "back:" || word == "front:";
            // With two-character cells, cell 3 is characters 6 and 7, whatever number of bytes
            // they take.
            auto cell_key = [&](size_t c) { return row.substr(at[c * cw], at[(c + 1) * cw] - at[c * cw]); };
            // Puts the tile of cell c in id. An unknown key reports its own cell and returns
            // false, so the caller leaves that cell at 0.
            auto look_up = [&](size_t c, int32_t& id) {
                const std::string k = cell_key(c);
                auto it = legend.find(k);
                if (it != legend.end()) {
                    id = it->second;
                    return true;
                }
                id = 0;
                // With one-character cells '.' means the empty tile without a legend entry. The
                // legend is searched first, so it may give '.' another tile.
                if (cw == 1 && k == ".") return true;
                p.error(int(at[c * cw]) + 1, "'" + shown(k) + "' is not in the legend");
                return false;
            };
            if (blind) {
                const std::string w = lower(word.substr(0, word.find_first_of(" \t:")));
                // The known key must be followed directly by ':'. A row whose cells happen to
                // spell "time" stays a row.
                const bool header = next_section || w == "enemy" ||
                                    (is_header_key(w) && word.size() > w.size() && word[w.size()] == ':');
                if (!header) {
                    int32_t id;
                    // A row that starts later than column 1 would be cut into the wrong cells, so
                    // its keys are not looked up. A last cell that is not complete is left out by
                    // the bound.
                    if (legend_seen && lead == 0)
                        for (size_t c = 0; (c + 1) * cw <= n; ++c) look_up(c, id);
                    continue;
                }
                // No continue here: the line drops out of the row handling and is read as a
                // header, enemy or section line.
                section = top;  // the line is read as what it is, below
                blind = false;
            } else if (next_section && n != size_t(lev.width) * cw) {
                // A section word exactly as long as a row is taken for cells instead: in a level 6
                // cells wide with one-character keys, "front:" is a row. Anywhere else it means
                // the layer ended early, because a full layer has already set section back to top.
                p.error(1, std::string("the ") + (back ? "back" : "front") + " layer has " + std::to_string(rows_done) +
                               " rows, the level is " + std::to_string(lev.height) + " high");
                section = top;
            } else {
                (back ? where.back_rows : where.front_rows).push_back(p.line);
                // Only reported; the row is still measured and counted, so the rows below it keep
                // their places.
                if (lead != 0) p.error(1, "a layer row starts in column 1");
                const size_t want = size_t(lev.width) * cw;
                if (n != want) {
                    // Points at the first cell too many, or at the end of a short row. Ten cells
                    // wanted and twelve given points at the eleventh. The row number in the
                    // message counts from 0.
                    p.error(int(at[std::min(n, want)]) + 1, "layer row " + std::to_string(rows_done) + " has " +
                                                                std::to_string(n / cw) + " cells, the level is " +
                                                                std::to_string(lev.width) + " wide");
                } else {
                    for (int c = 0; c < lev.width; ++c) {
                        int32_t id;
                        // A cell whose key is unknown keeps the 0 it got when the size line made
                        // the grid.
                        if (look_up(size_t(c), id)) (back ? lev.back_at(c, rows_done) : lev.front_at(c, rows_done)) = id;
                    }
                }
                // The layer ends by its row count and needs no closing word. Rows of the wrong
                // width count too, so one bad row does not shift the rest.
                if (++rows_done == lev.height) section = top;
                continue;
            }
        }

        std::string s = strip_comment(raw);
        size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) continue;  // blank or comment
        std::string trimmed = s.substr(first);
        // Byte column of the first character that is not blank; the other columns of this line are
        // built on it.
        int col0 = int(first) + 1;

        // The first word ends at a blank or a colon, so "Time:90" gives "time".
        std::string word = lower(trimmed.substr(0, trimmed.find_first_of(" \t:")));
        if (trimmed == "legend:") {
            // The legend is still read after this message, which keeps its lines from raising
            // errors of their own.
            if (have_back || have_front) p.error(col0, "the legend must come before the layers");
            section = in_legend;
            legend_seen = true;
            continue;
        }
        if (trimmed == "back:" || trimmed == "front:") {
            start_grid(trimmed == "back:", col0);
            continue;
        }
        const size_t colon_at = trimmed.find(':');
        if (section == in_legend && word != "enemy" && colon_at != std::string::npos &&
            colon_at < trimmed.find_first_of(" \t") && chars_before(trimmed, colon_at) > where.cell_width) {
            // The line has more characters before its colon than a key is wide, with no blank
            // between them. With one-character keys "time: 90" is a header, while ": 12" is the
            // legend entry for ':'.
            section = top;  // a header line ends the legend
        }
        if (section == in_legend) {
            // A key is cell_width characters: printable ASCII but '#', or any other UTF-8 character.
            const size_t cw = size_t(where.cell_width);
            const std::vector<size_t> at = char_starts(trimmed);
            // Asks for the key, a blank right after it and something behind that. strip_comment
            // has removed trailing blanks, so there is a tile to read when this holds.
            bool ok = at.size() > cw + 1 && std::isspace(static_cast<unsigned char>(trimmed[at[cw]]));
            for (size_t i = 0; ok && i < cw; ++i) {
                bool multi = false;
                char_len(trimmed, at[i], &multi);
                ok = multi || key_char(trimmed[at[i]]);
            }
            // A legend entry has a blank, so a line of one single word may be the next section's
            // name misspelt.
            if (!ok && trimmed.find_first_of(" \t") == std::string::npos && section_typo(lower(trimmed), col0))
                continue;
            if (!ok) {
                p.error(col0, "a legend line is " + std::to_string(cw) +
                                  (cw == 1 ? " character" : " characters") + ", a space and a tile name or id");
                continue;
            }
            const std::string k = trimmed.substr(0, at[cw]);
            auto t = split(trimmed.substr(at[cw]), col0 + int(at[cw]));
            // A key whose tile is wrong still counts as given, so that its cells raise nothing more.
            auto keep_key = [&] {
                // emplace does not replace an existing entry, so a bad second line cannot wipe the
                // tile of a good first one.
                if (legend.emplace(k, 0).second) legend_line[k] = p.line;
            };
            if (t.size() != 1) {
                p.error(t.size() > 1 ? t[1].column : col0, "one tile per legend line");
                keep_key();
                continue;
            }
            // Tried in this order: a tile name, the word "empty", a number. Any 32-bit id is
            // accepted as a number, so tiles without a name can be used.
            int32_t id;
            if (const TILE_NAME* tn = tile_by_name(lower(t[0].text))) {
                id = tn->id;
            } else if (lower(t[0].text) == "empty") {
                id = 0;
            } else if (!to_int(t[0].text, id)) {
                p.error(t[0].column, "'" + shown(t[0].text) + "' is neither a tile name nor a number");
                keep_key();
                continue;
            }
            // The first entry stays in force. Two keys for one tile are fine, but not two tiles
            // for one key.
            if (legend.count(k)) {
                p.error(col0, "'" + shown(k) + "' is in the legend twice (first on line " +
                                  std::to_string(legend_line[k]) + ")");
                continue;
            }
            legend[k] = id;
            legend_line[k] = p.line;
            continue;
        }

        // Enemy lines: enemy <kind> field=value ...
        if (word == "enemy") {
            // 5 is the length of "enemy"; the same step on the column keeps the tokens in line
            // with the text.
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
                // A known kind given by number gets its name's picture size as well. For an
                // unknown number kind stays null, and the line must give width and height itself.
                kind = enemy_kind_by_sprite(e.sprite);
            } else {
                continue;
            }
            e.width = kind ? kind->width : 0;
            e.height = kind ? kind->height : 0;
            e.step_delay = 4;
            // has_w and has_h start true when the kind is known, since its picture size already
            // stands in e; width= and height= then replace it.
            bool has_x = false, has_y = false, has_w = kind, has_h = kind, bad = false;
            int32_t floor_row = 0;
            bool has_floor = false;
            std::set<std::string> fields;
            for (size_t i = 1; i < t.size(); ++i) {
                // Both "x" and "=5" are refused: a field needs a name and an equals sign.
                size_t eq = t[i].text.find('=');
                if (eq == std::string::npos || eq == 0) {
                    p.error(t[i].column, "enemy fields are written name=value");
                    bad = true;
                    break;
                }
                std::string f = lower(t[i].text.substr(0, eq));
                token v{t[i].text.substr(eq + 1), t[i].column + int(eq) + 1};
                // The name goes into the set before it is known to be a field. The first fault
                // ends the loop, so an enemy line raises one message.
                if (!fields.insert(f).second) {
                    p.error(t[i].column, "enemy field " + shown(f) + " given twice");
                    bad = true;
                    break;
                }
                int32_t n = 0;
                // Handled before the general number below, because dir also takes the words right
                // (0) and left (1).
                if (f == "dir") {
                    std::string d = lower(v.text);
                    if (d == "right") n = 0;
                    else if (d == "left") n = 1;
                    else if (!p.number(v, n, "dir")) { bad = true; break; }
                    e.direction = n;
                    continue;
                }
                if (!p.number(v, n, shown(f).c_str())) {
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
                    p.error(t[i].column, "unknown enemy field '" + shown(f) +
                                             "' (x, y, floor, x_offset, y_offset, width, height, delay, dir)");
                    bad = true;
                    break;
                }
            }
            // The break above left only the field loop; this drops the enemy, so no half-read one
            // reaches the level.
            if (bad) continue;
            // floor is turned into y after the loop, because height and y_offset may follow it on
            // the line. floor=10 with height 30 and y_offset 2 gives 320 - 1 - 30 - 2 = 287.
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

        size_t colon = colon_at;
        if (colon == std::string::npos) {
            if (trimmed.find_first_of(" \t") == std::string::npos && section_typo(lower(trimmed), col0)) continue;
            // The broken line may have been the size line, so the final message about a missing
            // size is held back.
            if (!have_size) size_reported = true;
            if (is_header_key(word)) p.error(col0, "a ':' belongs after " + word);
            else p.error(col0, "expected 'key: value', an enemy line, 'legend:', 'back:' or 'front:'");
            continue;
        }
        std::string key = lower(trimmed.substr(0, colon));
        // Byte column just after the colon, which is also where value begins.
        int vcol = col0 + int(colon) + 1;
        std::string value = trimmed.substr(colon + 1);
        auto t = split(value, vcol);
        int end_col = int(s.size()) + 1;
        // The key is recorded even if its value turns out bad, so a second line with it is refused
        // either way. An empty key goes on to the unknown-key message.
        if (!seen_keys.insert(key).second && !key.empty()) {
            p.error(col0, shown(key) + " given twice");
            continue;
        }
        std::vector<int32_t> v;
        if (key == "name" || key == "name_rest") {
            // A quoted name keeps every character; a bare one runs to the end of the line.
            std::string rawv = raw.substr(first + colon + 1);
            // Works on the raw line, since strip_comment would cut a bare name at '#'. Positions
            // in rawv plus vcol are byte columns of the line.
            size_t q = rawv.find_first_not_of(" \t");
            std::string out;
            if (q != std::string::npos && rawv[q] == '"') {
                size_t bad = 0;
                if (!unquote(rawv, q, out, bad)) {
                    p.error(vcol + int(bad), "unfinished or bad quoted text");
                    continue;
                }
                size_t after = rawv.find_first_not_of(" \t", bad);
                // After the closing quote a comment may follow, and nothing else.
                if (after != std::string::npos && rawv[after] != '#') {
                    p.error(vcol + int(after), "text after the closing quote");
                    continue;
                }
            } else if (q != std::string::npos) {
                // Everything up to the line end belongs to a bare name: name: Cave #2 keeps its
                // "#2".
                out = rawv.substr(q);
                while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
            }
            if (key == "name") {
                where.name_line = p.line;
                lev.name = out.substr(0, level_name_max);
                if (out.size() > size_t(level_name_max)) {
                    if (seen_keys.count("name_rest"))
                        p.error(col0, "a name longer than 31 characters cannot have a name_rest");
                    // With the limit at 31, a name of 40 bytes leaves 31 in name and 9 in
                    // name_rest, so nothing is lost when the level is written.
                    lev.name_rest = out.substr(level_name_max) + lev.name_rest;
                    p.warn(vcol, "the name has " + std::to_string(out.size()) +
                                     " characters; the game shows the first 31");
                }
            } else {
                // Appended, not assigned: a long name read earlier may have left its tail here
                // already.
                lev.name_rest += out;
            }
        } else if (key == "size") {
            // A lone "x" is dropped, so "40 x 20" and "40 20" mean the same. "40x20" is one token
            // and fails the count.
            std::vector<token> tt;
            for (auto& x : t)
                if (x.text != "x") tt.push_back(x);
            if (!p.numbers(tt, 2, "size", v, end_col)) {
                size_reported = true;
                continue;
            }
            where.size_line = p.line;
            // Both sides are checked before giving up, so a line with two bad numbers gets two
            // messages.
            bool fits = true;
            for (int i = 0; i < 2; ++i)
                if (v[i] < 1 || v[i] > level_max_side) {
                    p.error(tt[i].column, std::string(i ? "height " : "width ") + std::to_string(v[i]) +
                                              " outside 1..300");
                    fits = false;
                }
            // Layers that came before the size were read blind, so accepting it now would leave
            // their cells empty without a word.
            if (fits && (have_back || have_front)) {
                p.error(col0, "the size must come before the layers");
                fits = false;
            }
            if (!fits) {
                size_reported = true;
                continue;
            }
            lev.width = v[0];
            lev.height = v[1];
            // Both grids get their full size here, filled with the empty tile. Rows can then be
            // stored by position, and cells with faults stay 0.
            lev.back.assign(size_t(v[0]) * size_t(v[1]), 0);
            lev.front.assign(size_t(v[0]) * size_t(v[1]), 0);
            have_size = true;
        } else if (key == "hero" || key == "camera") {
            // On a wrong count or a bad number the message is out already, and the position keeps
            // its earlier value.
            if (!p.numbers(t, 2, key.c_str(), v, end_col)) continue;
            // The game's reader refuses positions beyond 16 bits (play would overflow).
            bool fits = true;
            for (int i = 0; i < 2; ++i)
                if (v[i] < INT16_MIN || v[i] > INT16_MAX) {
                    p.error(t[i].column, key + (i ? " y " : " x ") + std::to_string(v[i]) +
                                             " outside -32768..32767");
                    fits = false;
                }
            if (!fits) continue;
            if (key == "hero") lev.hero_x = v[0], lev.hero_y = v[1], where.hero_line = p.line;
            else lev.camera_x = v[0], lev.camera_y = v[1], where.camera_line = p.line;
        } else if (key == "facing") {
            // The words stand for 0 and 1; any other whole number is kept as it is, so
            // write_source can print values that have no word.
            if (t.size() == 1 && lower(t[0].text) == "right") lev.facing = 0;
            else if (t.size() == 1 && lower(t[0].text) == "left") lev.facing = 1;
            else if (p.numbers(t, 1, "facing", v, end_col)) lev.facing = v[0];
        } else if (key == "background") {
            // A backdrop name is tried first and gives -1 when unknown; the text is then read as a
            // number.
            int32_t b = t.size() == 1 ? backdrop_by_name(lower(t[0].text)) : -1;
            where.background_line = p.line;
            if (b >= 0) lev.background = b;
            else if (p.numbers(t, 1, "background (a backdrop name or a def object)", v, end_col)) lev.background = v[0];
        } else if (key == "music" || key == "time" || key == "gems") {
            if (!p.numbers(t, 1, key.c_str(), v, end_col)) continue;
            if (key == "music") lev.music = v[0];
            if (key == "time") lev.time = v[0], where.time_line = p.line;
            if (key == "time" && v[0] > level_max_time)  // the game refuses it: the level-end count would not end
                p.error(t[0].column, "time " + std::to_string(v[0]) + " above " + std::to_string(level_max_time));
            if (key == "gems") lev.gems_needed = v[0], where.gems_line = p.line;
        } else if (key == "unused") {
            if (p.numbers(t, 2, "unused", v, end_col)) lev.unused1 = v[0], lev.unused2 = v[1];
        } else if (key == "cell") {
            if (!p.numbers(t, 1, "cell", v, end_col)) continue;
            // Keys already in the legend were cut to the old width, so a change after it began
            // would make them useless.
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
            // The pieces are joined before they are paired, so "0aff" and "0a ff" both give the
            // two bytes 0x0a and 0xff.
            for (auto& x : t) hex += x.text;
            if (hex.size() % 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                p.error(vcol, "trailing is written as pairs of hex digits");
                continue;
            }
            for (size_t i = 0; i < hex.size(); i += 2)
                lev.trailing.push_back(static_cast<unsigned char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
        } else if (!(t.empty() && section_typo(key, col0))) {
            // A key without a value has been tried as a misspelt section word before this; with a
            // value it can only be meant as a header line.
            const std::string near = nearest_key(key);
            p.error(col0, "unknown key '" + shown(key) + "'" + (near.empty() ? "" : " (did you mean " + near + "?)"));
            if (!have_size) size_reported = true;
        }
    }
    if (cut_short) return false;  // enough said; what the end would add is noise
    p.raw = nullptr;
    // The text ended inside a layer: a full one would have set section back to top. Blind layers
    // are left out because their rows were not counted.
    if ((section == in_back || section == in_front) && !blind)
        p.error(1, std::string("the ") + (section == in_back ? "back" : "front") + " layer has " +
                       std::to_string(rows_done) + " rows, the level is " + std::to_string(lev.height) + " high");
    if (!have_size) {
        if (!size_reported) p.error(1, "no size line");
    } else if (!have_back) {
        // Asked only when the size is known. Without it the error about the size is enough.
        p.error(1, "no back layer");
    }
    return !p.failed;
}

// Writes in the order parse_source needs: size and cell before the legend, and the legend before
// the layers. Values without a word or name are printed as numbers so that they are not lost.
std::string write_source(const LEVEL_FILE& lev) {
    // Keys: '.' for the empty tile, then one character per tile id; two when they run out.
    static const std::string alphabet =
        "=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&'()*+,-/:;<>?@[\\]^_`{|}~\".";
    // The distinct tile ids of both layers. They are sorted, which the binary_search below relies
    // on and which also gives the same keys for the same tiles.
    std::vector<int32_t> ids;
    {
        std::set<int32_t> seen;
        for (const auto* layer : {&lev.back, &lev.front})
            for (int32_t id : *layer)
                if (seen.insert(id).second) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
    }
    // The alphabet is the 93 printable ASCII characters without blank and '#'. Up to 93 ids need
    // one character, 94 to 8649 need two. At the largest size parse_source takes, two layers hold
    // 180000 cells, so three are enough and the limit of four for cell is not reached.
    size_t cw = 1, room = alphabet.size();
    while (room < ids.size()) ++cw, room *= alphabet.size();
    std::map<int32_t, std::string> key;
    size_t next = 0;
    // Writes n in base 93 with the lowest digit last. With two characters, 0 gives "==" and 94
    // gives "AA".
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
        // A preferred key goes only to a tile the level uses. insert comes last in the test, so
        // absent tiles do not reserve their letter. Three ids want '-': the first one present gets
        // it, and the others take a key from the loop below.
        for (const auto& [id, ch] : preferred)
            if (!key.count(id) && std::binary_search(ids.begin(), ids.end(), id) && taken.insert(std::string(1, ch)).second)
                key[id] = std::string(1, ch);
    }
    for (int32_t id : ids) {
        if (key.count(id)) continue;
        std::string k;
        do {
            // Passes over '.' the first time round, which keeps it for the empty tile. make_key
            // wraps, so '.' can still be handed out when 93 ids without 0 need every letter:
            // number 185 gives 185 % 93 = 92, the last one.
            if (cw == 1 && next == dot) ++next;
            k = make_key(next++);
        } while (taken.count(k));
        taken.insert(k);
        key[id] = k;
    }

    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    line("# Kipo level. See docs/levels.md; kipolevel compile turns it into a .lev file.");
    // Always quoted, so leading blanks, '#' and line breaks in a name survive the reading.
    line("name: " + quote(lev.name));
    if (!lev.name_rest.empty()) line("name_rest: " + quote(lev.name_rest));
    line("size: " + std::to_string(lev.width) + " " + std::to_string(lev.height));
    line("hero: " + std::to_string(lev.hero_x) + " " + std::to_string(lev.hero_y));
    line("camera: " + std::to_string(lev.camera_x) + " " + std::to_string(lev.camera_y));
    // Only 0 and 1 have words; another value is written as its number, which the reader accepts.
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
        // Two digits for a byte, with the leading zero kept: 10 becomes "0a". The reader refuses
        // an odd number of digits.
        for (unsigned char c : lev.trailing) h += hex[c >> 4], h += hex[c & 15];
        line("trailing: " + h);
    }
    // Has to stand before the legend, where the reader no longer accepts it.
    if (cw > 1) line("cell: " + std::to_string(cw));
    if (!lev.enemies.empty()) out += "\n";
    for (const auto& e : lev.enemies) {
        const ENEMY_KIND* k = enemy_kind_by_sprite(e.sprite);
        std::string dir = e.direction == 0 ? "right" : e.direction == 1 ? "left" : std::to_string(e.direction);
        // All fields are written, even a width equal to the kind's picture, so the result does not
        // depend on defaults. y is given directly and never as floor.
        line("enemy " + (k ? std::string(k->name) : std::to_string(e.sprite)) + " x=" + std::to_string(e.x) +
             " y=" + std::to_string(e.y) + " x_offset=" + std::to_string(e.x_offset) + " y_offset=" +
             std::to_string(e.y_offset) + " width=" + std::to_string(e.width) + " height=" +
             std::to_string(e.height) + " delay=" + std::to_string(e.step_delay) + " dir=" + dir);
    }
    out += "\nlegend:\n";
    for (int32_t id : ids) {
        const TILE_NAME* t = tile_by_id(id);
        // The name if there is one, otherwise the number. Tile 0 is always "empty", which the
        // reader turns back into 0.
        line(key[id] + " " + (id == 0 ? std::string("empty") : t ? std::string(t->name) : std::to_string(id)));
    }
    for (int layer = 0; layer < 2; ++layer) {
        out += layer == 0 ? "\nback:\n" : "\nfront:\n";
        for (int r = 0; r < lev.height; ++r) {
            std::string row;
            // Keys stand side by side without blanks. All have the same width, so the reader can
            // cut the row by counting characters.
            for (int c = 0; c < lev.width; ++c) row += key[layer == 0 ? lev.back_at(c, r) : lev.front_at(c, r)];
            line(row);
        }
    }
    return out;
}
