// Reading a world source: statements line by line, boards as art with a
// legend, robots, scrolls and sensors; every fault is reported with the file
// and the line it is on.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string_view>
#include <sys/stat.h>

#include "bytecode/assembler.h"
#include "platform/bounded_read.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/records.h"
#include "world/robot_labels.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world/world_text_shared.h"

namespace vtl {

namespace {

// Declared ahead because parse_top takes the directory of an included file from it, while the
// definition stands after the parser's methods.
std::string dir_of(const std::string &path);

// One word or one quoted text of a statement. A quoted token holds its text with the quotes gone
// and the escapes already resolved, so the flag is what remains to tell them apart: to number(), 7
// is the number seven, but "7" is the character with code 55.
struct token {
    std::string text;
    bool quoted;
};

// A file of the source: its name, where the files its lines name are
// looked for, and how many includes deep it is.
struct source_file {
    // Goes into messages as it stands: the name the parser was given, or the path an include line
    // resolved to.
    std::string name;
    std::string dir;
    int depth;
};

// A line is a view into the text of its file, with the number of the file:
// a source of millions of lines must not cost a few strings each.
struct source_line {
    std::string_view text;
    // Counts from 1 within its own file, so an include does not shift the numbers of the lines
    // that follow it in the including file.
    int number;
    // An index stays good after the file has been read to its end, because files_ only grows; the
    // cursors in reading_ come and go.
    int file; // in the parser's files_
};

// Where reading stands in a file being read: a text in memory, or a file
// read a line at a time (a source file need not be held whole).
struct file_cursor {
    std::string_view text;
    // Offset in text where the next line starts. A value beyond text.size() means the file is used
    // up; a stream keeps an empty text and 0 here until next_line closes it and sets 1.
    size_t pos;
    int number; // of the next line
    int file;
    // Null for a text in memory, and again once next_line has closed a finished stream. While it
    // is set, this cursor is what keeps track of closing it.
    FILE *stream;
    bool ended_line; // a stream's last line ended with a line feed (or none was read)
};

// Opens a source file (a regular file only) whose size is within the limit;
// null, with the status, otherwise.
FILE *open_source(const std::string &path, size_t limit, size_t &size, int &status) {
    FILE *file = open_regular_file(path.c_str(), "rb", &status);
    if (!file) return nullptr;
    struct stat st;
    if (::fstat(::fileno(file), &st) != 0 || static_cast<unsigned long long>(st.st_size) > limit) {
        // fclose may change errno, and the callers build their message from errno after this
        // returns null, so the value is put back once the file is closed.
        int saved = errno;
        status = st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit ? file_too_large
                                                                                        : file_read_failed;
        std::fclose(file);
        errno = saved;
        return nullptr;
    }
    // Handed back so that the caller can charge the file against the bytes a whole source may use,
    // without having read any of it.
    size = static_cast<size_t>(st.st_size);
    return file;
}

// The line and file of a line for messages, without its text, which is
// gone once the next line is read.
source_line place_of(const source_line &line) { return {std::string_view(), line.number, line.file}; }

// Reads a source in one pass, straight into the world it was given. run() pushes the first file on
// reading_; next_line() takes raw lines from the innermost file, next_statement() splits them into
// toks_, and parse_top() hands block statements to a reader that goes on taking lines up to its
// own "end". Map rows and robot source text come from next_line() untokenized. The first fault is
// kept in message and false is passed up through each caller. An object serves one run: its flags,
// limits and file list are not reset.
class parser {
  public:
    // Both references are kept, not copied, so the world and the options must outlive the parser.
    parser(world_source &out, const text_options &options) : out_(out), options_(options) {}
    // Closes what an early stop left open: after a fault, the file at fault and the files that
    // include it may still have their streams. The line buffer was allocated by getline, so it
    // goes back with free.
    ~parser() {
        for (file_cursor &r : reading_)
            if (r.stream) std::fclose(r.stream);
        std::free(stream_line_);
    }
    // A copy would close the same streams and free the same line buffer a second time.
    parser(const parser &) = delete;
    parser &operator=(const parser &) = delete;

    // The source as a text in memory, or as an open file of the given size.
    bool run(const std::string &text, const std::string &name, const std::string &base_dir);
    bool run(FILE *file, size_t size, const std::string &name, const std::string &base_dir);
    std::string message;

  private:
    world_source &out_;
    const text_options &options_;
    // The files being read, the innermost include last: lines are taken one
    // at a time, never all held at once.
    std::vector<file_cursor> reading_;
    // For a stream its text views stream_line_, which the next getline overwrites or moves. Code
    // that needs a line later must copy the text, or keep just the place with place_of().
    source_line line_{}; // the line read last
    // getline allocates this buffer and grows it as needed; all streams share it, since one line
    // is current at a time.
    char *stream_line_ = nullptr; // a stream's line read last, which line_ views
    size_t stream_line_size_ = 0;
    // Every file started so far, in order of opening. Entries are not removed when a file ends, so
    // a message made later can still name it.
    std::vector<source_file> files_;
    // Stands in for the directory of the current line when there is no current line.
    std::string base_dir_;
    // Where the board numbers of the world settings were given, checked
    // once the number of boards is known.
    struct board_ref {
        // The "file:line: " text is made when the setting is read, because by the time of the
        // check that line is long gone.
        std::string where;
        // Which of the world's settings the line gave, as a pointer to member, so the check can
        // read the value finally in force.
        int32_t world::*field;
    };
    std::vector<board_ref> board_refs_;
    // Set when the statement is met. They refuse a second one, and charset_given_ also decides
    // whether parse_all must load the default character set at the end.
    bool charset_given_ = false, palette_given_ = false, appearance_given_ = false;
    // What one source may make the parser hold: the cells of its boards and
    // the bytes of the files it includes, so that a small text cannot ask
    // for more memory than any real world needs.
    size_t cells_ = 0;
    // Bytes that included files and robot source files may still take. Each is opened with this as
    // its limit before its size is subtracted, so the count cannot wrap below zero.
    size_t text_left_ = source_file_limit;

    // The line that messages and relative file names refer to. It is null when a message carries
    // its own place or has none; parse_board points it at its own copy of the board line to report
    // a fault of the whole block.
    const source_line *cur_ = nullptr;
    // The tokens of the current statement. After next_statement() returns true there is at least
    // one, which is why toks_[0] is read without a test. The next statement overwrites them, so a
    // reference into them, such as the k of the block readers, must not be used after a nested
    // block has been read.
    std::vector<token> toks_;

    // Returns false so that a caller can write "return fail(...)". The first message wins: when a
    // malformed line ends a block early, the reader's own "has no 'end'" comes second and does not
    // hide the real cause.
    bool fail(const std::string &what) {
        if (message.empty())
            message = (cur_ ? where(*cur_) : std::string()) + what;
        return false;
    }
    bool tokenize(std::string_view text, std::vector<token> &out);
    // Next line that is not blank or a comment; false at the end.
    bool next_statement();
    bool number(const token &t, long min, long max, long &value, const char *what);
    bool args(size_t n);
    bool parse_top();
    bool parse_charset();
    bool parse_palette();
    bool parse_robot(robot &r, bool global, bool &at_given);
    bool parse_board(int number);
    bool parse_legend(std::map<std::string, cell6> &legend, size_t &width);
    bool parse_overlay_legend(std::map<std::string, cell2> &legend, size_t &width);
    bool parse_map_rows(board &b, size_t width, const std::function<bool(size_t, const std::string &)> &put);
    bool parse_scroll(scroll &s);
    bool parse_sensor(sensor &s);
    // Makes the text (or the open file) the next to be read, up to its end.
    void start_file(std::string_view text, const std::string &name, const std::string &dir, int depth,
                    FILE *stream = nullptr);
    bool parse_all(const std::string &name);
    // The next line of the source into line_ (and cur_); false at the end.
    bool next_line();
    const std::string &file_of(const source_line &line) const { return files_[line.file].name; }
    // "file:line: " for messages.
    std::string where(const source_line &line, int offset = 0) const {
        return file_of(line) + ":" + std::to_string(line.number + offset) + ": ";
    }
    // File names in a source are relative to the file that holds the line, not to the outermost
    // source or the working directory.
    std::string line_dir() const { return cur_ ? files_[cur_->file].dir : base_dir_; }
    int line_depth() const { return cur_ ? files_[cur_->file].depth : 0; }
    bool check_board_refs();
    bool field_text(const token &t, char *field, size_t size, const char *what);
    bool parse_version(const std::string &text, int32_t &version);
};

void parser::start_file(std::string_view text, const std::string &name, const std::string &dir, int depth,
                        FILE *stream) {
    // The index the new entry of files_ is about to get; the cursor stamps it on each line it
    // yields.
    int file = static_cast<int>(files_.size());
    files_.push_back({name, dir, depth});
    reading_.push_back({text, 0, 1, file, stream, true});
}

// Takes the next raw line of the innermost file and, when that file is used up, goes on with the
// one that included it just after the include line. The line feed and one carriage return before
// it are removed; blanks and comments are left in, since map rows and robot text need the line as
// written.
bool parser::next_line() {
    while (!reading_.empty()) {
        file_cursor &r = reading_.back();
        if (r.stream) {
            ssize_t got = ::getline(&stream_line_, &stream_line_size_, r.stream);
            std::string_view line;
            if (got < 0) {
                // As for a text in memory: after a last line feed (or in an
                // empty file) comes one empty line, then the end.
                std::fclose(r.stream);
                r.stream = nullptr;
                // With the empty text of a stream, 1 is already past the end, so the next round
                // drops this cursor. If the last line had no line feed that happens at once;
                // otherwise one empty line is returned first.
                r.pos = 1;
                if (!r.ended_line) continue;
            } else {
                line = std::string_view(stream_line_, static_cast<size_t>(got));
                // Must be noted before the line feed is stripped, as it decides whether an empty
                // line follows at the end of the stream.
                r.ended_line = !line.empty() && line.back() == '\n';
                if (r.ended_line) line.remove_suffix(1);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            }
            line_ = {line, r.number++, r.file};
            cur_ = &line_;
            return true;
        }
        // A file's last line is the text after its last line feed, even empty.
        if (r.pos > r.text.size()) {
            // The cursor below has already moved past its include line, so reading resumes on the
            // line after it.
            reading_.pop_back();
            continue;
        }
        size_t end = r.text.find('\n', r.pos);
        if (end == std::string_view::npos) end = r.text.size();
        std::string_view line = r.text.substr(r.pos, end - r.pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line_ = {line, r.number++, r.file};
        // Steps over the line feed. For "a\n" the positions run 0, 2, 3: the line "a", then the
        // empty line at the very end, then 3 is past the size of 2 and the text is finished.
        // "a\nb" gives just "a" and "b".
        r.pos = end + 1;
        cur_ = &line_;
        return true;
    }
    return false;
}

// Splits a line into words and quoted texts, replacing whatever out held. A blank or comment line
// succeeds with no tokens. It fails on an unknown or cut-off escape and on a missing closing
// quote, so a quoted text cannot run on into the next line.
bool parser::tokenize(std::string_view text, std::vector<token> &out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            i++;
            continue;
        }
        // A '#' starts a comment only where a token could start. Inside a word or a quoted text it
        // is an ordinary character: a#b is one word.
        if (c == '#') break;
        if (c == '"') {
            std::string s;
            i++;
            bool closed = false;
            while (i < text.size()) {
                char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    s += d;
                    continue;
                }
                if (i >= text.size()) return fail("a text ends with a lone backslash");
                char e = text[i++];
                switch (e) {
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                // One zero byte and nothing more: this is not an octal escape, so \012 gives a NUL
                // followed by the characters 1 and 2.
                case '0': s += '\0'; break;
                case '\\': s += '\\'; break;
                case '"': s += '"'; break;
                case 'x': {
                    // Exactly two digits are taken, so \x414 is the character 'A' (0x41) followed
                    // by '4'. Both are tested first because stoi would throw on text without a
                    // digit and accept a single one.
                    if (i + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
                        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
                        return fail("\\x needs two hexadecimal digits");
                    s += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
                    i += 2;
                    break;
                }
                default: return fail(std::string("unknown escape \\") + e);
                }
            }
            if (!closed) return fail("a text is missing its closing quote");
            // No space is needed after the closing quote: "ab"cd gives a quoted token and then a
            // word.
            out.push_back({s, true});
            continue;
        }
        // A word runs to the next white space, so a quote in its middle is part of the word and
        // opens no text.
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) j++;
        out.push_back({std::string(text.substr(i, j - i)), false});
        i = j;
    }
    return true;
}

// False means either the end of the source or a line that could not be split; only message tells
// them apart. Block readers treat both as a missing 'end', and parse_top looks at message for its
// result.
bool parser::next_statement() {
    while (next_line()) {
        if (!tokenize(cur_->text, toks_)) return false;
        if (!toks_.empty()) return true;
    }
    return false;
}

// "2.67": the major and the minor as two decimal digits, as files hold them.
bool parser::parse_version(const std::string &text, int32_t &version) {
    // Checks the length before the character, so the shape test can ask for any position of a
    // shorter text.
    auto digit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    bool shape = text.size() == 4 && digit(0) && text[1] == '.' && digit(2) && digit(3);
    // The major goes in the high byte and the minor below it: "2.67" gives 2 * 256 + 67 = 579. A
    // text of the wrong shape gives 0, which the range test below turns down with the same
    // message.
    int value = shape ? (text[0] - '0') * 256 + (text[2] - '0') * 10 + (text[3] - '0') : 0;
    if (value < oldest_world_version || value > newest_world_version)
        return fail("version '" + text + "' is not a world format version: write it as 2.05 to 2.82");
    version = value;
    return true;
}

// Reads one value and checks it against min..max, both included. value is left as it was on
// failure. The text follows strtol with base 0, so 0x1f is 31 and 010 is 8.
bool parser::number(const token &t, long min, long max, long &value, const char *what) {
    const std::string &s = t.text;
    char *end = nullptr;
    // strtol reports overflow through errno alone and does not clear it, so an older error would
    // otherwise look like a number out of range.
    errno = 0;
    long v = 0;
    if (!t.quoted && !s.empty()) v = std::strtol(s.c_str(), &end, 0);
    // end is set only when strtol ran. The tests for a quoted or empty token come first and keep
    // the null pointer from being read.
    if (t.quoted || s.empty() || *end != 0 || errno == ERANGE) {
        // One quoted character stands for its code.
        if (t.quoted && s.size() == 1) {
            // The cast keeps characters from 0x80 up positive: "\xff" is 255, not -1, and so
            // passes a 0..255 range.
            v = static_cast<unsigned char>(s[0]);
        } else {
            return fail(std::string(what) + ": '" + s + "' is not a number");
        }
    }
    if (v < min || v > max)
        return fail(std::string(what) + " must be " + std::to_string(min) + ".." + std::to_string(max) +
                    ", not " + std::to_string(v));
    value = v;
    return true;
}

// Checks that the statement has exactly n values after its keyword. Block readers call it before
// reaching for toks_[1] and beyond.
bool parser::args(size_t n) {
    if (toks_.size() != n + 1)
        return fail("'" + toks_[0].text + "' takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s"));
    return true;
}

// Copies a quoted text into a fixed field of size bytes. At most size - 1 characters fit, so a
// closing NUL always remains, and a text that is too long is refused instead of cut.
bool parser::field_text(const token &t, char *field, size_t size, const char *what) {
    if (!t.quoted) return fail(std::string(what) + " must be a quoted text");
    if (t.text.size() > size - 1)
        return fail(std::string(what) + " is longer than " + std::to_string(size - 1) + " characters");
    // The whole field is cleared first, so a shorter text given later leaves nothing of an earlier
    // one behind it.
    std::memset(field, 0, size);
    std::memcpy(field, t.text.data(), t.text.size());
    return true;
}

bool parser::run(const std::string &text, const std::string &name, const std::string &base_dir) {
    base_dir_ = base_dir;
    // The text itself counts towards the limit on all files together. One that is as large as the
    // limit or larger leaves 0 for includes and robot files instead of wrapping round.
    text_left_ = text.size() < source_file_limit ? source_file_limit - text.size() : 0;
    start_file(text, name, base_dir, 0);
    return parse_all(name);
}

bool parser::run(FILE *file, size_t size, const std::string &name, const std::string &base_dir) {
    base_dir_ = base_dir;
    text_left_ = size < source_file_limit ? source_file_limit - size : 0;
    // From here on the stream belongs to the cursor: next_line closes it at its end, or the
    // destructor does after a fault.
    start_file(std::string_view(), name, base_dir, 0, file);
    return parse_all(name);
}

// Sets the defaults, reads the statements over them, then makes the checks that need the finished
// world. The order matters: defaults set after parse_top would wipe out what the source says.
bool parser::parse_all(const std::string &name) {
    world &w = out_.w;
    // What a hand-written world starts with.
    default_palette(out_.palette);
    uint8_t table[appearance_index_total];
    default_appearance(table);
    // Goes through appearance_set, as the source's own statements do, so each index of the table
    // reaches its place in the world by the same route.
    for (int i = 0; i < appearance_index_total; i++) appearance_set(w, i, table[i]);
    world_setting_defaults(w);
    // Holds unless a 'version' line replaces it.
    w.version = newest_world_version;

    if (!parse_top()) return false;
    if (w.board_count == 0) {
        // The fault belongs to the source as a whole; with a current line, fail would put the last
        // line read in front of the message.
        cur_ = nullptr;
        return fail(name + ": a world needs at least one board");
    }
    if (!check_board_refs()) return false;
    // Done last, so that the installed default file is needed only by a source that gives no
    // character set of its own.
    if (!charset_given_ && !load_default_charset(options_, out_.charset)) {
        cur_ = nullptr;
        return fail(name + ": no 'charset' line and the default character set vtl_default.chr is not installed");
    }
    return true;
}

// Takes three forms: 'default', 'file "NAME"', or a block of glyph lines up to 'end'. A block must
// define all 256 glyphs of 14 bytes, 3584 bytes in all, in order from glyph 0.
bool parser::parse_charset() {
    charset_given_ = true;
    if (toks_.size() == 2 && toks_[1].text == "default" && !toks_[1].quoted) {
        if (!load_default_charset(options_, out_.charset))
            return fail("the default character set vtl_default.chr is not installed");
        return true;
    }
    if (toks_.size() == 3 && toks_[1].text == "file" && toks_[2].quoted) {
        std::string path = toks_[2].text;
        if (path.empty() || path[0] != '/') path = line_dir() + "/" + path;
        std::vector<uint8_t> data;
        // The limit is one byte above a full set, and the exact size is tested separately after
        // reading.
        if (!load_file(path, data, world_charset_bytes + 1))
            return fail("cannot read character set file " + toks_[2].text + " (or it is not 3584 bytes)");
        if (data.size() != world_charset_bytes)
            return fail("character set file " + toks_[2].text + " holds " + std::to_string(data.size()) +
                        " bytes, not 3584");
        std::memcpy(out_.charset, data.data(), world_charset_bytes);
        return true;
    }
    if (toks_.size() != 1) return fail("'charset' takes 'default', 'file \"NAME\"' or a block of glyph lines");
    // Counts bytes, not glyphs. Each glyph line adds 14, so filled / 14 in the message below is
    // the number of whole glyphs read.
    size_t filled = 0;
    while (next_statement()) {
        if (toks_[0].text == "end" && !toks_[0].quoted) {
            if (filled != world_charset_bytes)
                return fail("the character set has " + std::to_string(filled / 14) + " glyphs, not 256");
            return true;
        }
        if (toks_[0].text != "glyph") return fail("expected 'glyph' followed by 14 bytes, or 'end'");
        if (toks_.size() != 15) return fail("a glyph line holds 14 bytes");
        // Tested before the bytes are stored. As a line has exactly 14 bytes and the table size is
        // a multiple of 14, the inner loop cannot run past the end.
        if (filled >= world_charset_bytes) return fail("more than 256 glyphs");
        for (size_t i = 1; i < toks_.size(); i++) {
            long v;
            token t = toks_[i];
            // Glyph bytes are written in bare hexadecimal. The prefix makes number() read them so:
            // "18" becomes 0x18, which is 24. A byte written with its own 0x is refused, since
            // strtol stops at the second x.
            t.text = "0x" + t.text;
            if (!number(t, 0, 255, v, "a glyph byte (hexadecimal)")) return false;
            out_.charset[filled++] = static_cast<uint8_t>(v);
        }
    }
    return fail("the character set block has no 'end'");
}

// Takes 'default' or a block of 'color' lines. The block need not name all sixteen colours: those
// left out keep the default that parse_all put there, and a colour given twice keeps the last
// values.
bool parser::parse_palette() {
    palette_given_ = true;
    if (toks_.size() == 2 && toks_[1].text == "default") {
        default_palette(out_.palette);
        return true;
    }
    if (toks_.size() != 1) return fail("'palette' takes 'default' or a block of colour lines");
    while (next_statement()) {
        if (toks_[0].text == "end") return true;
        if (toks_[0].text != "color" || toks_.size() != 5)
            return fail("expected 'color N R G B' (N 0..15, components 0..63) or 'end'");
        long n, r, g, b;
        if (!number(toks_[1], 0, 15, n, "the colour number") || !number(toks_[2], 0, 63, r, "red") ||
            !number(toks_[3], 0, 63, g, "green") || !number(toks_[4], 0, 63, b, "blue"))
            return false;
        // Three bytes per colour, red first: colour 5 fills bytes 15, 16 and 17.
        out_.palette[3 * n] = static_cast<uint8_t>(r);
        out_.palette[3 * n + 1] = static_cast<uint8_t>(g);
        out_.palette[3 * n + 2] = static_cast<uint8_t>(b);
    }
    return fail("the palette block has no 'end'");
}

// Fills one robot record up to its 'end'. The program is gathered in a local vector and goes into
// the record only there, once it is complete and its size is known. at_given tells parse_board
// whether the robot named its own position; global also allows the 'in_use' setting.
bool parser::parse_robot(robot &r, bool global, bool &at_given) {
    // The record may already hold a robot, since a second 'global_robot' block reads into the same
    // one. Its contents go before the reset, and the new block replaces the old one instead of
    // adding to it.
    robot_free_contents(r);
    robot_reset(r);
    r.in_use = 1;
    at_given = false;
    std::vector<uint8_t> program;
    std::string source;
    bool have_source = false;
    source_line first_source_line{};
    while (next_statement()) {
        const std::string &k = toks_[0].text;
        long v, v2;
        if (k == "end") {
            if (have_source) {
                // Inline source is assembled here and not at 'endsource', so a fault in it is
                // reported once the robot's block has reached its 'end'.
                std::string why;
                int bad = 0;
                if (assemble_robot_source(source, program, why, bad) != 0) {
                    // The message gets the place within the robot's text instead of the 'end'
                    // line, so the usual prefix is switched off. The assembler counts lines from
                    // 1, hence bad - 1 as the offset from the first source line.
                    cur_ = nullptr;
                    return fail(where(first_source_line, bad - 1) + why);
                }
            }
            if (program.size() > static_cast<size_t>(max_program_size))
                return fail("a robot program holds at most 65535 bytes");
            // The size check above must come before this, and the resize before the copy, which
            // writes through r.program's iterator and makes no room itself.
            robot_resize_program(r, static_cast<int>(program.size()));
            std::copy(program.begin(), program.end(), r.program.begin());
            // Runs after the copy because the labels are found in the program bytes now held by
            // the record.
            label_scan(r);
            return true;
        } else if (k == "name") {
            if (!args(1) || !field_text(toks_[1], r.name, sizeof r.name, "a robot name")) return false;
        } else if (k == "glyph") {
            if (!args(1) || !number(toks_[1], 0, 255, v, "the glyph")) return false;
            r.glyph = static_cast<uint8_t>(v);
        } else if (k == "at") {
            if (!args(2) || !number(toks_[1], 0, 65535, v, "x") || !number(toks_[2], 0, 65535, v2, "y"))
                return false;
            r.pos_x = static_cast<int32_t>(v);
            r.pos_y = static_cast<int32_t>(v2);
            at_given = true;
        } else if (k == "loops") {
            if (!args(1) || !number(toks_[1], 0, 65535, v, "loops")) return false;
            r.loops = static_cast<int32_t>(v);
        } else if (k == "in_use" && global) {
            if (!args(1) || !number(toks_[1], 0, 255, v, "in_use")) return false;
            r.in_use = static_cast<uint8_t>(v);
        } else if (k == "program") {
            // Bytes are added to those of earlier 'program' lines, so a long program can be spread
            // over many lines.
            for (size_t i = 1; i < toks_.size(); i++) {
                token t = toks_[i];
                // Two digits exactly, so that bytes run together such as "0a1b" are refused
                // instead of read as one number.
                if (t.quoted || t.text.size() != 2) return fail("program bytes are two hexadecimal digits each");
                t.text = "0x" + t.text;
                if (!number(t, 0, 255, v, "a program byte")) return false;
                program.push_back(static_cast<uint8_t>(v));
            }
        } else if (k == "source" && toks_.size() == 2) {
            // The program's text in a file of its own, beside the world source.
            if (!toks_[1].quoted) return fail("'source' takes a quoted file name, or none for text that follows");
            std::string path = toks_[1].text;
            if (path.empty() || path[0] != '/') path = line_dir() + "/" + path;
            std::vector<uint8_t> data;
            std::string cause;
            // Two limits apply, the smaller one winning: what the whole source may still read and
            // what one robot's text may hold.
            if (!load_file(path, data, std::min(text_left_, max_robot_text_bytes), &cause))
                return fail("cannot read robot source " + toks_[1].text + ": " + cause);
            // Charged to the same budget as includes, so many robots naming large files run into
            // the common limit too.
            text_left_ -= data.size();
            std::string why;
            int bad = 0;
            if (assemble_robot_source(std::string(data.begin(), data.end()), program, why, bad) != 0)
                return fail("robot source " + path + ":" + std::to_string(bad) + ": " + why);
            // Inline text read before this line is no longer assembled at 'end'.
            have_source = false;
        } else if (k == "source") {
            if (!args(0)) return false;
            have_source = true;
            bool closed = false, first = true;
            // Uses next_line, not next_statement: '#', quotes and blank lines here belong to the
            // robot language and must reach the assembler untouched.
            while (next_line()) {
                if (first) first_source_line = place_of(*cur_);
                first = false;
                std::string t(cur_->text);
                // Only this copy is trimmed, to find an indented 'endsource'. A blank line trims
                // to nothing, as npos + 1 is 0. The text added to source keeps its own spacing.
                t.erase(0, t.find_first_not_of(" \t"));
                t.erase(t.find_last_not_of(" \t") + 1);
                if (t == "endsource") {
                    closed = true;
                    break;
                }
                source += cur_->text;
                // One line feed for each line read, blank ones included, keeps the assembler's
                // line numbers in step with the file's.
                source += '\n';
            }
            if (!closed) return fail("the robot source has no 'endsource' line");
        } else {
            return fail("unknown robot setting '" + k + "'");
        }
    }
    return fail("the robot block has no 'end'");
}

// Reads the keys of a map, each standing for a cell of two layers. All keys have the same number
// of characters, returned in width, which is how parse_map_rows cuts a row into cells. On success
// the legend is not empty and width is not 0.
bool parser::parse_legend(std::map<std::string, cell6> &legend, size_t &width) {
    width = 0;
    while (next_statement()) {
        // Only a lone "end" closes the block, so a three-character key spelled "end" can still be
        // defined by a line that goes on with '='.
        if (toks_[0].text == "end" && toks_.size() == 1) {
            if (legend.empty()) return fail("the legend is empty");
            return true;
        }
        // KEY = THING [COLOR [PARAM]] [/ THING [COLOR [PARAM]]]
        const std::string &key = toks_[0].text;
        if (toks_[0].quoted || key.empty() || !std::all_of(key.begin(), key.end(), [](char c) {
                return key_char(static_cast<unsigned char>(c));
            }))
            return fail("a legend key is made of printable characters other than space, '#' and '\"'");
        // The first key sets the width for the rest.
        if (width == 0) width = key.size();
        if (key.size() != width) return fail("every legend key must have " + std::to_string(width) + " characters");
        if (toks_.size() < 3 || toks_[1].text != "=") return fail("expected 'KEY = THING [COLOR [PARAM]]'");
        if (legend.count(key)) return fail("legend key '" + key + "' is given twice");
        // Three bytes for the upper layer, then three for the one under it: thing, colour,
        // parameter. A line without '/' leaves the lower half as plain space of colour 7.
        cell6 cell = {thing_space, 7, 0, thing_space, 7, 0};
        size_t i = 2;
        for (int layer = 0; layer < 2; layer++) {
            if (i >= toks_.size()) return fail("expected a thing");
            // A name is tried first, then a number from 0 to 127. With things given by number, "K
            // = 5 12 1 / 0 default 2" fills 5, 12, 1 for the upper layer and 0, the own colour of
            // thing 0, 2 for the lower.
            int id = thing_by_name(toks_[i].text.c_str());
            if (id < 0) {
                long v;
                char *end = nullptr;
                v = std::strtol(toks_[i].text.c_str(), &end, 0);
                if (toks_[i].quoted || toks_[i].text.empty() || *end || v < 0 || v > 127)
                    return fail("unknown thing '" + toks_[i].text + "'");
                id = static_cast<int>(v);
            }
            i++;
            long color = thing_default_color(id), param = 0;
            // Without a colour (or with "default") the thing takes its own.
            bool color_given = i < toks_.size() && toks_[i].text != "/";
            if (color_given && !toks_[i].quoted && toks_[i].text == "default")
                i++;
            else if (color_given && !number(toks_[i++], 0, 255, color, "the colour"))
                return false;
            // Reached with or without a colour before it, but a parameter cannot be given alone:
            // the first value after the thing is taken as its colour. "default" is the way to
            // write a parameter and keep the thing's own colour.
            if (i < toks_.size() && toks_[i].text != "/") {
                if (!number(toks_[i++], 0, 255, param, "the parameter")) return false;
            }
            cell[3 * layer] = static_cast<uint8_t>(id);
            cell[3 * layer + 1] = static_cast<uint8_t>(color);
            cell[3 * layer + 2] = static_cast<uint8_t>(param);
            if (i >= toks_.size()) break;
            // Anything left after the parameter must be the '/' that opens the second layer, and
            // after the second layer nothing may follow.
            if (layer == 1 || toks_[i].text != "/") return fail("unexpected '" + toks_[i].text + "' in the legend");
            i++;
        }
        legend[key] = cell;
    }
    return fail("the legend has no 'end'");
}

// The counterpart of parse_legend for the overlay, with the same rules for keys and width but a
// single layer of character and colour. Both values are required.
bool parser::parse_overlay_legend(std::map<std::string, cell2> &legend, size_t &width) {
    width = 0;
    while (next_statement()) {
        if (toks_[0].text == "end" && toks_.size() == 1) {
            if (legend.empty()) return fail("the overlay legend is empty");
            return true;
        }
        const std::string &key = toks_[0].text;
        if (toks_[0].quoted || key.empty() ||
            !std::all_of(key.begin(), key.end(), [](char c) { return key_char(static_cast<unsigned char>(c)); }))
            return fail("a legend key is made of printable characters other than space, '#' and '\"'");
        if (width == 0) width = key.size();
        if (key.size() != width) return fail("every legend key must have " + std::to_string(width) + " characters");
        if (toks_.size() != 4 || toks_[1].text != "=") return fail("expected 'KEY = CHARACTER COLOR'");
        if (legend.count(key)) return fail("legend key '" + key + "' is given twice");
        long c, color;
        if (!number(toks_[2], 0, 255, c, "the character") || !number(toks_[3], 0, 255, color, "the colour"))
            return false;
        // The character may be given by code or quoted: A = "x" 7 stores 120 and 7.
        legend[key] = {static_cast<uint8_t>(c), static_cast<uint8_t>(color)};
    }
    return fail("the overlay legend has no 'end'");
}

// Reads b.height raw lines, one per row, and passes each cell's index and key to put, which stores
// it or returns false for a key it does not know. Cells before a fault have been stored by then.
// Blank lines and comments are not skipped: each line counts as a row.
bool parser::parse_map_rows(board &b, size_t width,
                            const std::function<bool(size_t, const std::string &)> &put) {
    // A width of 0 means no legend has been read, as a legend that was read has at least one key.
    if (width == 0) return fail("a map needs a legend before it");
    for (int y = 0; y < b.height; y++) {
        if (!next_line()) return fail("the map has " + std::to_string(y) + " rows, not " + std::to_string(b.height));
        std::string_view row = cur_->text;
        // Compared in characters, not cells: with two-character keys a board 40 wide needs rows of
        // exactly 80. Trailing spaces count as well.
        if (row.size() != width * b.width)
            return fail("a map row must be " + std::to_string(width * b.width) + " characters long, not " +
                        std::to_string(row.size()));
        for (int x = 0; x < b.width; x++) {
            std::string key(row.substr(x * width, width));
            // Cells are numbered row by row: on a board 40 wide, column 3 of row 2 is cell 83. The
            // column in the message counts characters from 1.
            if (!put(x + static_cast<size_t>(y) * b.width, key))
                return fail("map key '" + key + "' at column " + std::to_string(x * width + 1) +
                            " is not in the legend");
        }
    }
    return true;
}

// Reads a scroll's text either as 'line' statements, which get their framing here, or as 'raw'
// bytes, stored exactly as given. The two cannot be mixed. Several 'raw' statements are joined
// into one text.
bool parser::parse_scroll(scroll &s) {
    std::string text;
    bool raw = false, lines_given = false;
    long count = 0;
    int lines = 0;
    while (next_statement()) {
        const std::string &k = toks_[0].text;
        if (k == "end") {
            if (!raw) {
                // The stored form of a text made of lines is a byte 1, each line followed by a
                // line feed, and a closing NUL. Lines "a" and "b" give 01 'a' 0A 'b' 0A 00, six
                // bytes. An empty block gives just 01 00.
                text = "\x01" + text;
                text += '\0';
            }
            // Tested after the framing, so the leading byte, line feeds and NUL count towards the
            // limit.
            if (text.size() > 65535) return fail("a scroll holds at most 65535 bytes");
            scroll_resize_text(s, static_cast<int>(text.size()));
            std::memcpy(s.text.data(), text.data(), text.size());
            // An explicit 'line_count' wins over the number of 'line' statements. A raw text has
            // no such count, so without the setting it gets 0.
            s.line_count = static_cast<int32_t>(lines_given ? count : lines);
            s.in_use = 1;
            return true;
        } else if (k == "line") {
            if (raw) return fail("a scroll takes either 'line' or 'raw' texts");
            if (!args(1) || !toks_[1].quoted) return fail("'line' takes one quoted text");
            // The string is built with its length of 2 so that the NUL is among the characters
            // searched for. Either one inside a line would be confused with the framing added
            // around it.
            if (toks_[1].text.find_first_of(std::string("\n\0", 2)) != std::string::npos)
                return fail("a scroll line cannot hold a line feed or a NUL");
            text += toks_[1].text + "\n";
            lines++;
        } else if (k == "raw") {
            if (lines) return fail("a scroll takes either 'line' or 'raw' texts");
            if (!args(1) || !toks_[1].quoted) return fail("'raw' takes one quoted text");
            raw = true;
            text += toks_[1].text;
        } else if (k == "line_count") {
            if (!args(1) || !number(toks_[1], 0, 65535, count, "line_count")) return false;
            lines_given = true;
        } else {
            return fail("unknown scroll setting '" + k + "'");
        }
    }
    return fail("the scroll block has no 'end'");
}

// Fills a sensor that the board already owns. Settings may be left out, in which case the record
// keeps what sensor_new gave it, and a setting given twice keeps the last value.
bool parser::parse_sensor(sensor &s) {
    s.in_use = 1;
    while (next_statement()) {
        const std::string &k = toks_[0].text;
        long v;
        if (k == "end") return true;
        if (k == "name") {
            if (!args(1) || !field_text(toks_[1], s.name, sizeof s.name, "a sensor name")) return false;
        } else if (k == "glyph") {
            if (!args(1) || !number(toks_[1], 0, 255, v, "the glyph")) return false;
            s.glyph = static_cast<uint8_t>(v);
        } else if (k == "target") {
            if (!args(1) || !field_text(toks_[1], s.target_robot, sizeof s.target_robot, "the target robot"))
                return false;
        } else {
            return fail("unknown sensor setting '" + k + "'");
        }
    }
    return fail("the sensor block has no 'end'");
}

// Reads one board, from its 'board' line already in toks_ to its 'end'. 'size' must come first,
// since it makes the planes that the other settings and maps write to. Records may be defined
// before or after the map that names them; cells and records are matched only at 'end'.
bool parser::parse_board(int number) {
    world &w = out_.w;
    board *b = board_new();
    // The world holds the board before anything is checked, so whatever was read up to a fault is
    // released with the world.
    w.boards.push_back(b);
    w.board_count = w.board_capacity = static_cast<int32_t>(w.boards.size());
    if (toks_.size() != 3 || !toks_[2].quoted) return fail("expected 'board N \"NAME\"'");
    long n;
    // The parameter number hides the member function of that name, hence this-> throughout this
    // method.
    if (!this->number(toks_[1], 0, 254, n, "the board number")) return false;
    // parse_top passes the count of boards read so far, so the first is 0 and no number can be
    // skipped or repeated.
    if (n != number) return fail("boards must be numbered in order: expected board " + std::to_string(number));
    if (!field_text(toks_[2], b->name, sizeof b->name, "a board name")) return false;

    bool sized = false, mapped = false;
    // Kept without its text because cur_ moves on with each line, while faults of the whole board
    // are reported at its first line.
    const source_line board_line_copy = place_of(*cur_);
    const source_line *board_line = &board_line_copy;
    std::map<std::string, cell6> legend;
    std::map<std::string, cell2> olegend;
    size_t key_width = 0, okey_width = 0;
    std::map<int, std::pair<bool, source_line>> robot_at; // number -> (at given, line)
    // Slot 0 stays null in all three tables, as records are numbered from 1 and a cell's parameter
    // is used directly as the index.
    std::vector<robot *> robots(1, nullptr);
    std::vector<scroll *> scrolls(1, nullptr);
    std::vector<sensor *> sensors(1, nullptr);
    // Copies the local tables to the board and sets its counts, which leave out slot 0. It must
    // run each time a record has been made, before its block is read; otherwise a fault in the
    // block would leave the board without the record.
    auto finish_tables = [&]() {
        b->robots = robots;
        b->scrolls = scrolls;
        b->sensors = sensors;
        b->robot_count = b->robot_capacity = static_cast<int32_t>(robots.size()) - 1;
        b->scroll_count = b->scroll_capacity = static_cast<int32_t>(scrolls.size()) - 1;
        b->sensor_count = b->sensor_capacity = static_cast<int32_t>(sensors.size()) - 1;
    };
    // Records are owned by the board from the moment they are made, so a
    // failure part-way frees them with it.
    auto slot = [&](auto &table, long index, const char *what) -> bool {
        // Numbers may come in any order and with gaps: defining robot 5 first makes a table of six
        // slots with 0 to 4 null. A gap still counts in robot_count, so code walking a table must
        // test for null.
        if (index >= static_cast<long>(table.size())) table.resize(index + 1, nullptr);
        if (table[index]) return fail(std::string(what) + " " + std::to_string(index) + " is given twice");
        return true;
    };

    while (next_statement()) {
        const std::string &k = toks_[0].text;
        long v, v2;
        if (k == "end") {
            finish_tables();
            if (!sized) {
                cur_ = board_line;
                return fail("the board has no 'size'");
            }
            // A robot takes its position from its cell unless 'at' gave one.
            // A robot, sign, scroll or sensor cell naming a record the board
            // does not define is kept as it is, with a warning: world files
            // hold such cells (a record discarded on loading leaves its cell
            // naming 0), and a dump of them must build back to the same bytes.
            size_t area = static_cast<size_t>(b->width) * b->height;
            // Marks robots whose first cell has been seen. The scan goes row by row, so when
            // several cells name one robot, the topmost and then leftmost gives its position.
            std::vector<bool> robot_placed(b->robots.size(), false);
            struct dangling {
                size_t count = 0, first = 0;
                int number = 0;
            };
            // Keyed by kind, so a board gives at most one warning each for robots, scrolls and
            // sensors, however many cells are affected.
            std::map<std::string, dangling> dangling_cells;
            for (size_t i = 0; i < area; i++) {
                int id = b->id_plane[i], p = b->param_plane[i];
                const char *what = nullptr;
                bool present = false;
                if (id == thing_robot || id == thing_pushable_robot) {
                    what = "robot";
                    // The range test comes before the lookup because the parameter can be any
                    // byte. 0 never names a record, and a gap in the numbering counts as not
                    // defined.
                    present = p >= 1 && p < static_cast<int>(b->robots.size()) && b->robots[p];
                    if (present && !robot_placed[p]) {
                        robot_placed[p] = true;
                        if (!robot_at[p].first) {
                            // The index is turned back into a column and a row: cell 83 on a board
                            // 40 wide is x 3, y 2.
                            b->robots[p]->pos_x = static_cast<int32_t>(i % b->width);
                            b->robots[p]->pos_y = static_cast<int32_t>(i / b->width);
                        }
                    }
                } else if (id == thing_sign || id == thing_scroll) {
                    what = "scroll";
                    present = p >= 1 && p < static_cast<int>(b->scrolls.size()) && b->scrolls[p];
                } else if (id == thing_sensor) {
                    what = "sensor";
                    present = p >= 1 && p < static_cast<int>(b->sensors.size()) && b->sensors[p];
                }
                if (what && !present) {
                    dangling &d = dangling_cells[what];
                    // Counts each such cell but keeps only the first one's place and number for
                    // the warning.
                    if (d.count++ == 0) {
                        d.first = i;
                        d.number = p;
                    }
                }
            }
            for (const auto &[what, d] : dangling_cells) {
                std::string where = this->where(*board_line);
                std::string first = "the cell at " + std::to_string(d.first % b->width) + "," +
                                    std::to_string(d.first / b->width) + " names " + what + " " +
                                    std::to_string(d.number) + ", which this board does not define";
                if (d.count > 1) first += " (and " + std::to_string(d.count - 1) + " more " + what + " cells like it)";
                out_.warnings.push_back(where + first + "; kept as it is, no " + what + " behind it");
            }
            for (size_t i = 1; i < b->robots.size(); i++)
                if (b->robots[i]) b->robots_by_name.push_back(b->robots[i]);
            // Done at 'end', when all names are known and the null slots have been left out of the
            // list.
            sort_robots_by_name(*b);
            if (!board_storable(*b)) {
                // cur_ now points at a local of this call. The message is made at once, and
                // nothing may read cur_ after the return; the callers only pass the false on.
                cur_ = board_line;
                return fail("a board without an overlay cannot have a width that is a multiple of 256 "
                            "(the file format cannot tell it from one with an overlay)");
            }
            return true;
        } else if (k == "size") {
            if (sized) return fail("'size' is given twice");
            if (!args(2) || !this->number(toks_[1], 1, max_dimension, v, "the width") ||
                !this->number(toks_[2], 1, max_dimension, v2, "the height"))
                return false;
            if (static_cast<size_t>(v * v2) > max_board_cells) return fail("a board holds at most 16777216 cells");
            // Counted over all boards and tested before the planes are allocated, so a short text
            // asking for too much is refused before any memory is taken.
            cells_ += static_cast<size_t>(v * v2);
            if (cells_ > options_.max_cells)
                return fail("the boards of a world hold at most " + std::to_string(options_.max_cells) +
                            " cells together");
            // The defaults follow directly and every other setting is refused before 'size', so
            // they cannot overwrite a value the source gave.
            board_allocate_planes(*b, static_cast<int>(v), static_cast<int>(v2));
            board_setting_defaults(*b);
            sized = true;
        } else if (!sized) {
            return fail("'size' must come first in a board");
        } else if (k == "overlay_mode") {
            if (!args(1) || !this->number(toks_[1], 0, 255, v, "overlay_mode")) return false;
            // After the map the mode may still change from one non-zero value to another, but not
            // between having an overlay and having none.
            if (mapped && (v != 0) != (b->overlay_mode != 0))
                return fail("'overlay_mode' must come before the map");
            b->overlay_mode = static_cast<int32_t>(v);
            size_t area = static_cast<size_t>(b->width) * b->height;
            if (v) {
                // Each non-zero 'overlay_mode' fills the overlay with spaces of colour 7 anew, so
                // it has to come before the 'overlay_map' whose cells are to be kept.
                b->overlay_char_plane.assign(area, 32);
                b->overlay_color_plane.assign(area, 7);
            } else {
                b->overlay_char_plane.clear();
                b->overlay_color_plane.clear();
            }
        } else if (k == "mod") {
            if (!args(1)) return false;
            // Thirteen bytes hold a name to 12 characters, whatever room mod_name itself has.
            char field[13];
            if (!field_text(toks_[1], field, sizeof field, "the module name")) return false;
            std::memset(b->mod_name, 0, sizeof b->mod_name);
            std::memcpy(b->mod_name, field, sizeof field);
        } else if (k == "exits") {
            if (!args(4)) return false;
            // In the order of the board's exits array. The numbers are not compared with the
            // boards that exist, since later boards have not been read yet.
            for (int i = 0; i < 4; i++) {
                if (toks_[i + 1].text == "none") {
                    b->exits[i] = no_board;
                } else {
                    if (!this->number(toks_[i + 1], 0, 255, v, "an exit")) return false;
                    b->exits[i] = static_cast<int32_t>(v);
                }
            }
        } else if (k == "view") {
            if (toks_.size() != 5) return fail("'view' takes x, y, width and height");
            int32_t *f[4] = {&b->view_x, &b->view_y, &b->view_width, &b->view_height};
            for (int i = 0; i < 4; i++) {
                if (!this->number(toks_[i + 1], 0, 255, v, "a view value")) return false;
                *f[i] = static_cast<int32_t>(v);
            }
        } else if (k == "input_text") {
            if (!args(1) || !field_text(toks_[1], b->input_text, sizeof b->input_text, "input_text")) return false;
        } else if (k == "bottom_message") {
            if (!args(1) || !field_text(toks_[1], b->bottom_message, sizeof b->bottom_message, "bottom_message"))
                return false;
        } else if (k == "legend") {
            if (!args(0) || !legend.empty()) return fail("a board has one 'legend'");
            if (!parse_legend(legend, key_width)) return false;
        } else if (k == "map") {
            if (!args(0) || mapped) return fail("a board has one 'map'");
            mapped = true;
            if (!parse_map_rows(*b, key_width, [&](size_t i, const std::string &key) {
                    auto it = legend.find(key);
                    // Makes parse_map_rows report the key and its column.
                    if (it == legend.end()) return false;
                    const cell6 &c = it->second;
                    // The upper layer goes to the main planes and the second to the under planes,
                    // in the order parse_legend stored them.
                    b->id_plane[i] = c[0];
                    b->color_plane[i] = c[1];
                    b->param_plane[i] = c[2];
                    b->under_id_plane[i] = c[3];
                    b->under_color_plane[i] = c[4];
                    b->under_param_plane[i] = c[5];
                    return true;
                }))
                return false;
        } else if (k == "overlay_legend") {
            if (!args(0) || !olegend.empty()) return fail("a board has one 'overlay_legend'");
            if (!parse_overlay_legend(olegend, okey_width)) return false;
        } else if (k == "overlay_map") {
            if (!args(0)) return false;
            // Without a mode the overlay planes are empty, and the rows would be written outside
            // them.
            if (!b->overlay_mode) return fail("'overlay_map' needs a non-zero 'overlay_mode' first");
            if (!parse_map_rows(*b, okey_width, [&](size_t i, const std::string &key) {
                    auto it = olegend.find(key);
                    if (it == olegend.end()) return false;
                    b->overlay_char_plane[i] = it->second[0];
                    b->overlay_color_plane[i] = it->second[1];
                    return true;
                }))
                return false;
        } else if (k == "robot") {
            if (!args(1) || !this->number(toks_[1], 1, max_board_objects, v, "the robot number")) return false;
            if (!slot(robots, v, "robot")) return false;
            robot *r = robot_new();
            robots[v] = r;
            // Hands the new robot to the board before its block is read.
            finish_tables();
            bool at_given = false;
            robot_at[static_cast<int>(v)] = {false, place_of(*cur_)};
            if (!parse_robot(*r, false, at_given)) return false;
            // Read again at 'end', where a robot without 'at' takes the position of its cell.
            robot_at[static_cast<int>(v)].first = at_given;
        } else if (k == "scroll") {
            if (!args(1) || !this->number(toks_[1], 1, max_board_objects, v, "the scroll number")) return false;
            if (!slot(scrolls, v, "scroll")) return false;
            scrolls[v] = scroll_new();
            finish_tables();
            if (!parse_scroll(*scrolls[v])) return false;
        } else if (k == "sensor") {
            if (!args(1) || !this->number(toks_[1], 1, max_board_objects, v, "the sensor number")) return false;
            if (!slot(sensors, v, "sensor")) return false;
            sensors[v] = sensor_new();
            finish_tables();
            if (!parse_sensor(*sensors[v])) return false;
        } else {
            // Any other keyword is looked up in a table of plain number settings, which gives the
            // name, the allowed range and the member to set.
            const int_field *f = nullptr;
            for (const int_field &g : board_fields)
                if (k == g.name) f = &g;
            if (!f) return fail("unknown board setting '" + k + "'");
            if (!args(1) || !this->number(toks_[1], f->min, f->max, v, f->name)) return false;
            b->*(f->field) = static_cast<int32_t>(v);
        }
    }
    finish_tables();
    // Points the message at the line that opened the block instead of the last line of the source.
    cur_ = board_line;
    return fail("the board block has no 'end'");
}

// Reads the statements of the world itself until the source ends. Included files are read by this
// same loop, as they only add a cursor for next_line.
bool parser::parse_top() {
    world &w = out_.w;
    while (next_statement()) {
        const std::string &k = toks_[0].text;
        long v, v2;
        if (k == "world") {
            if (!args(1) || !field_text(toks_[1], w.name, sizeof w.name, "the world name")) return false;
        } else if (k == "version") {
            if (!args(1) || !parse_version(toks_[1].text, w.version)) return false;
        } else if (k == "include") {
            if (!args(1) || !toks_[1].quoted) return fail("'include' takes one quoted file name");
            // The source itself is at depth 0, so a line at depth 15 may still open a file, and an
            // include in that file, at depth 16, is refused. This is also what ends a file that
            // includes itself.
            if (line_depth() >= 16) return fail("files include each other too deeply");
            std::string path = toks_[1].text;
            if (path.empty() || path[0] != '/') path = line_dir() + "/" + path;
            size_t size = 0;
            int status = file_ok;
            FILE *file = open_source(path, text_left_, size, status);
            if (!file) {
                // Made before the longer message is put together, while errno still holds the
                // reason the file could not be opened.
                std::string cause = file_status_text(status, text_left_, errno);
                return fail("cannot read included file " + toks_[1].text + ": " +
                            (status == file_too_large
                                 ? std::string("the files of a world's source hold at most 64 MiB together")
                                 : cause));
            }
            // Cannot wrap, as open_source refuses a file larger than what is left.
            text_left_ -= size;
            // The included lines take the place of the include line.
            start_file(std::string_view(), path, dir_of(path), line_depth() + 1, file);
            cur_ = nullptr;
        } else if (k == "charset") {
            if (charset_given_) return fail("'charset' is given twice");
            if (!parse_charset()) return false;
        } else if (k == "palette") {
            if (palette_given_) return fail("'palette' is given twice");
            if (!parse_palette()) return false;
        } else if (k == "appearance") {
            if (!args(1) || toks_[1].text != "default") return fail("'appearance' takes 'default'");
            if (appearance_given_) return fail("'appearance' is given twice");
            // Nothing is loaded here: parse_all has already put in the default tables, and this
            // only notes that the statement was given.
            appearance_given_ = true;
        } else if (k == "appearance_set") {
            if (!args(2) || !number(toks_[1], 0, appearance_index_total - 1, v, "the appearance index") ||
                !number(toks_[2], 0, 255, v2, "the value"))
                return false;
            appearance_set(w, static_cast<int>(v), static_cast<int>(v2));
        } else if (k == "thing_char" || k == "thing_damage") {
            if (!args(2)) return false;
            int id = thing_by_name(toks_[1].text.c_str());
            if (id < 0) return fail("unknown thing '" + toks_[1].text + "'");
            if (!number(toks_[2], 0, 255, v, "the value")) return false;
            // Characters and damage share one index space, with damage starting at 327: for thing
            // 5 the character is index 5 and the damage index 332.
            appearance_set(w, k == "thing_char" ? id : 327 + id, static_cast<int>(v));
        } else if (k == "status_counter") {
            if (!args(2) || !number(toks_[1], 1, status_counter_total, v, "the status counter number"))
                return false;
            // The source numbers the counters from 1, the array from 0.
            if (!field_text(toks_[2], w.status_counters[v - 1], status_counter_size, "a counter name"))
                return false;
        } else if (k == "sfx_on") {
            if (!args(0)) return false;
            w.world_sfx_on = 1;
        } else if (k == "sfx") {
            if (!args(2) || !number(toks_[1], 0, sfx_total - 1, v, "the sound effect number")) return false;
            if (!field_text(toks_[2], w.world_sfx[v], sfx_slot, "a sound effect")) return false;
            if (std::memchr(toks_[2].text.data(), 0, toks_[2].text.size()))
                return fail("a sound effect cannot hold a NUL");
            // Giving one sound effect turns the world's own set on, so 'sfx_on' is needed only
            // when none is given.
            w.world_sfx_on = 1;
        } else if (k == "global_robot") {
            if (!args(0)) return false;
            bool at_given;
            // at_given is not used: there is no cell for this robot to take a position from.
            if (!parse_robot(w.world_robot, true, at_given)) return false;
        } else if (k == "board") {
            if (w.board_count >= max_boards) return fail("a world holds at most 255 boards");
            if (!parse_board(w.board_count)) return false;
        } else {
            const world_field *f = nullptr;
            for (const world_field &g : world_fields)
                if (k == g.name) f = &g;
            if (!f) return fail("unknown setting '" + k + "'");
            if (!args(1)) return false;
            // The words are accepted just for the settings that have such a value; elsewhere they
            // reach number() and are refused as not a number.
            if (toks_[1].text == "none" && (f->field == &world::game_over_board || f->field == &world::respawn_board)) {
                v = no_board;
            } else if (toks_[1].text == "stay" && f->field == &world::respawn_board) {
                v = respawn_stay;
            } else if (!number(toks_[1], f->min, f->max, v, f->name)) {
                return false;
            }
            // Stored before it is known whether a board of that number will exist, as settings may
            // come before the boards. The place is noted for check_board_refs.
            w.*(f->field) = static_cast<int32_t>(v);
            if (f->field == &world::start_board || f->field == &world::game_over_board ||
                f->field == &world::respawn_board)
                board_refs_.push_back({where(*cur_), f->field});
        }
    }
    // The loop ends the same way at the end of the source and at a line that could not be split; a
    // message is there only in the second case.
    return message.empty();
}

// The reader puts a board number that names no board back to a default, so
// a world built with one would neither play as written nor dump to itself.
bool parser::check_board_refs() {
    const world &w = out_.w;
    // The last statement of a setting is the one in force.
    for (auto it = board_refs_.rbegin(); it != board_refs_.rend(); ++it) {
        const board_ref &r = *it;
        int32_t v = w.*(r.field);
        // "none" and "stay" are stored as special values that name no board on purpose, so they
        // are let through for the settings that accept them.
        bool special = (r.field == &world::game_over_board && v == no_board) ||
                       (r.field == &world::respawn_board && (v == no_board || v == respawn_stay));
        // Boards are numbered from 0 without gaps, so any value below the count names one: with 3
        // boards, 2 is good and 3 is not.
        if (special || v < w.board_count) continue;
        const char *name = r.field == &world::start_board      ? "start_board"
                           : r.field == &world::game_over_board ? "game_over_board"
                                                                : "respawn_board";
        if (message.empty())
            message = r.where + name + " " + std::to_string(v) + " names no board (the world has " +
                      std::to_string(w.board_count) + ")";
        return false;
    }
    return true;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result is never empty and
// can be joined to a name with a slash.
std::string dir_of(const std::string &path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

// The text is viewed while it is parsed and must not change during the call. After a failure out
// may hold part of a world and should not be used as one. message is written only on failure;
// warnings go to out.
int parse_world_text(const std::string &text, const char *name, const char *base_dir,
                     world_source &out, const text_options &options, std::string &message) {
    parser p(out, options);
    bool ok = false;
    try {
        ok = p.run(text, name ? name : "(text)", base_dir ? base_dir : ".");
    } catch (const std::bad_alloc &) {
        // What was made so far belongs to `out` and goes with it.
        p.message = std::string(name ? name : "(text)") + ": not enough memory for the world it describes";
    }
    if (!ok) {
        message = p.message;
        return 2;
    }
    return 0;
}

// path must not be null. A directory stands for the "world.txt" in it, and the names in the source
// are then looked for beside that file. The result codes are those of parse_world_text.
int parse_world_source(const char *path, world_source &out, const text_options &options,
                       std::string &message) {
    std::string file = path;
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) file += "/world.txt";
    size_t size = 0;
    int status = file_ok;
    FILE *stream = open_source(file, source_file_limit, size, status);
    if (!stream) {
        // Uses the errno that open_source kept across closing the file.
        message = file + ": cannot be read: " + file_status_text(status, source_file_limit, errno);
        return 2;
    }
    // Read a line at a time: a large source is never held whole.
    parser p(out, options);
    bool ok = false;
    try {
        ok = p.run(stream, size, file, dir_of(file));
    } catch (const std::bad_alloc &) {
        // What was made so far belongs to `out` and goes with it.
        p.message = file + ": not enough memory for the world it describes";
    }
    if (!ok) {
        message = p.message;
        return 2;
    }
    return 0;
}

} // namespace vtl
