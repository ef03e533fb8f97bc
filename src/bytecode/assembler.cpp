// The assembler: splitting a line into tokens, choosing the command number
// whose argument list fits them, and encoding the command.
#include "bytecode/assembler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/paths.h"
#include "bytecode/bytecode.h"
#include "bytecode/codes.h"
#include "bytecode/command_table.h"
#include "bytecode/keywords.h"

namespace vtl {

namespace {

// Characters that, at the start of a line, take the rest of the line as their
// text unless it is quoted.
constexpr char line_start_chars[] = {'%', '&', '*', '.', '/', ':', '['};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// The cast matters because the ctype functions are undefined for negative values, and plain char
// may be signed for bytes above 127.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a hex digit in either case, so callers test with is_hex or rule out '?' beforehand. 'C'
// gives 'c' - 'a' + 10 = 12.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The byte an escape "\x" stands for, or -1 when the backslash stays.
int escape_value(char c) {
    switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    // A zero byte is a valid result, so callers compare with >= 0 and not with plain truth.
    case '0': return 0;
    case '\\': return '\\';
    case '"': return '"';
    default: return -1;
    }
}

// Decodes the command word only; string and character arguments decode their own escapes in
// token().
std::string unescape(const char *p, const char *end) {
    std::string out;
    while (p < end) {
        // A backslash at the very end has no partner and is copied as it is, as is one before a
        // letter escape_value does not know.
        int value = p + 1 < end && *p == '\\' ? escape_value(p[1]) : -1;
        if (value >= 0) {
            out.push_back(char(value));
            p += 2;
        } else {
            out.push_back(*p++);
        }
    }
    return out;
}

// A colour or parameter token must be the whole word: "cab" is a colour,
// "cabinet" is a word.
bool code_ends(const char *p, const char *end) {
    if (p == end || is_blank(*p)) return true;
    unsigned char c = static_cast<unsigned char>(*p);
    // '?' counts as part of the word, so "c12?" is not a colour followed by something else but
    // goes on to be read as a word.
    return !(std::isalnum(c) || c == '_' || c == '?');
}

bool is_color_digit(char c) { return is_hex(c) || c == '?'; }

// Packs background and foreground into one number: "c1f" gives 1 * 16 + 15 = 31. The '?' cases
// must come first, since hex_value has no meaning for '?'.
int color_value(char background, char foreground) {
    if (background == '?' && foreground == '?') return color_keep_both;
    if (background == '?') return color_keep_background + hex_value(foreground);
    if (foreground == '?') return color_keep_foreground + hex_value(background);
    return hex_value(background) * 16 + hex_value(foreground);
}

const char *count_message(int expected, int given, char *buffer, size_t size) {
    if (expected == 0)
        std::snprintf(buffer, size, "expected no arguments, got %d", given);
    else if (expected == 1)
        std::snprintf(buffer, size, "expected 1 argument, got %d", given);
    else
        std::snprintf(buffer, size, "expected %d arguments, got %d", expected, given);
    return buffer;
}

// A command-word entry takes exactly its own word. Only for value types is
// a token accepted when each of its bits is, so a word such as 'player'
// can never pass for 'self', nor a number for 'play'.
bool token_fits(uint32_t token, uint32_t accepted) {
    if (is_command_word_type(accepted)) return token == accepted;
    if (is_command_word_type(token)) return false;
    // An undefined word can only stand in for a string, which lets authors leave the quotes off a
    // single word.
    if (token == type_undef) return (accepted & type_str) != 0;
    // No bit of the token may lie outside the accepted set; an entry taking numbers or strings
    // thus passes either one.
    if ((token & ~accepted) == 0) return true;
    // Two conversions go beyond the bit test: a character constant serves as a number, and a
    // number serves as a parameter. Neither works in reverse here.
    if (token == type_char && (accepted & type_imm)) return true;
    if (token == type_imm && (accepted & type_param)) return true;
    return false;
}

// Turns tokens into arguments, carrying state from one token to the next because a direction may
// be spelled with several words and may belong to the condition before it. It writes into the
// caller's line and message, which must outlive it.
struct line_parser {
    parsed_line &out;
    std::string &message;
    // Bits collected from modifier words, waiting for the direction they apply to.
    int modifiers = 0;
    bool condition_open = false; // the last argument is a condition still taking a direction

    int add(parsed_arg arg) {
        // Refuses once 31 arguments are held, since 31 + 1 reaches max_parsed_args.
        if (int(out.args.size()) + 1 >= max_parsed_args) {
            message = "Too many arguments to parse.";
            return -1;
        }
        out.args.push_back(std::move(arg));
        // Whatever argument comes next ends the condition's claim on a following direction.
        condition_open = false;
        return 0;
    }

    int add_word(std::string text) {
        // The lookup takes a C string and would see only the part before a zero byte, so a word
        // containing one is treated as undefined.
        const keyword *found =
            text.find('\0') == std::string::npos ? find_keyword(text.c_str()) : nullptr;
        if (!found) return add({type_undef, 0, std::move(text)});
        switch (found->kind) {
        case kind_command_word:
            // The word's identity goes into the type and not the value, so token_fits can compare
            // it exactly with the table entry.
            return add({type_command_word | uint32_t(found->value), 0, std::move(text)});
        case kind_extra:
            // These words add no argument, but they do drop modifiers still waiting for a
            // direction.
            modifiers = 0;
            return 0;
        case kind_dir: {
            if (found->value >= 16) {
                // Values from 16 up are modifiers: 16 sets bit 4, 17 sets bit 5, and so on, above
                // the plain directions 0 to 15. They add no argument of their own.
                modifiers |= 1 << (found->value - 12);
                return 0;
            }
            int direction = found->value | modifiers;
            modifiers = 0;
            if (condition_open) {
                // The direction joins the condition in its second byte instead of becoming an
                // argument: condition 5 with direction 1 becomes 0x0105. The argument count the
                // table is checked against stays the same.
                out.args.back().value |= direction << 8;
                condition_open = false;
                return 0;
            }
            return add({type_dir, direction, {}});
        }
        case kind_cond: {
            if (add({type_cond, found->value, {}}) != 0) return -1;
            // Must follow add(), which clears the flag.
            condition_open = condition_takes_direction(found->value);
            return 0;
        }
        default:
            // For the remaining kinds the keyword's kind is the bit number of its type.
            return add({1u << found->kind, found->value, {}});
        }
    }

    // One token starting at p (not blank); returns where it ends, or null on failure.
    const char *token(const char *p, const char *end) {
        char c = *p;
        // Colours and parameters are tried before words, otherwise "c1f" would end up as an
        // undefined word.
        if ((c == 'c' || c == 'C') && end - p >= 3 && is_color_digit(p[1]) &&
            is_color_digit(p[2]) && code_ends(p + 3, end)) {
            return add({type_color, color_value(p[1], p[2]), {}}) == 0 ? p + 3 : nullptr;
        }
        if ((c == 'p' || c == 'P') && end - p >= 3 &&
            ((is_hex(p[1]) && is_hex(p[2])) || (p[1] == '?' && p[2] == '?')) &&
            code_ends(p + 3, end)) {
            // The two digits are both hex or both '?': "p1f" gives 31, while "p1?" is left to the
            // word branch.
            int value = p[1] == '?' ? param_any : hex_value(p[1]) * 16 + hex_value(p[2]);
            return add({type_param, value, {}}) == 0 ? p + 3 : nullptr;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' ||
            (c == '$' && p + 1 < end && is_hex(p[1]))) {
            // The line buffer ends with a zero, so the conversion stops inside it.
            char *stop = nullptr;
            // Keeps the low 16 bits, all that encode_number stores: -1 becomes 65535 and 70000
            // becomes 4464. The token ends where the digits do, so "12abc" yields the number 12
            // and then the word "abc".
            long long value = c == '$' ? std::strtoll(p + 1, &stop, 16) : std::strtoll(p, &stop, 10);
            if (stop != p && stop <= end) {
                return add({type_imm, int(value & 0xFFFF), {}}) == 0 ? stop : nullptr;
            }
            // A lone "-" is a word like any other.
        }
        if (c == '\'') {
            const char *q = p + 1;
            int value = -1;
            if (q < end) {
                int escaped = *q == '\\' && q + 1 < end ? escape_value(q[1]) : -1;
                if (escaped >= 0) {
                    value = escaped;
                    q += 2;
                } else {
                    // The cast keeps bytes above 127 positive, so that none is mistaken for the -1
                    // that means no character was read.
                    value = static_cast<unsigned char>(*q);
                    q++;
                }
            }
            if (value < 0 || q >= end || *q != '\'') {
                message = "Unterminated char constant.";
                return nullptr;
            }
            return add({type_char, value, {}}) == 0 ? q + 1 : nullptr;
        }
        if (c == '"') {
            const char *q = p + 1;
            std::string text;
            while (q < end && *q != '"') {
                // An escape is consumed as a pair, so \" adds a quote without ending the string.
                int escaped = *q == '\\' && q + 1 < end ? escape_value(q[1]) : -1;
                if (escaped >= 0) {
                    text.push_back(char(escaped));
                    q += 2;
                } else {
                    text.push_back(*q++);
                }
            }
            if (q < end) q++; // the closing quote; a string may also run to the line's end
            return add({type_str, 0, std::move(text)}) == 0 ? q : nullptr;
        }
        // A plain word runs to the next blank, and its backslashes are kept as written.
        const char *q = p;
        while (q < end && !is_blank(*q)) q++;
        return add_word(std::string(p, q)) == 0 ? q : nullptr;
    }
};

} // namespace

std::string type_text(uint32_t type) {
    if (is_command_word_type(type)) return "'" + std::string(command_word_text(command_word_of(type))) + "'";
    static const char *const names[] = {"imm",   "imm",  "char", "color", "dir",
                                        "thing", "param", "str", "equ",   "cond",
                                        "item",  "extra", "undef", "undef"};
    std::string out;
    // Joins the names of the set bits from the lowest up: bits 0 and 7 give "imm/str".
    for (int bit = 0; bit < 14; bit++) {
        if (!(type & (1u << bit))) continue;
        if (!out.empty()) out += '/';
        out += names[bit];
    }
    return out;
}

int parse_line(const char *line, size_t length, parsed_line &out, std::string &message) {
    out.word.clear();
    out.args.clear();
    out.written.clear();
    message.clear();
    std::string buffer(line, length); // zero-terminated for the number conversion
    const char *p = buffer.c_str();
    const char *end = p + buffer.size();
    while (p < end && is_blank(*p)) p++;
    if (p == end) return 0;

    // The text after such a character is taken raw to the line's end, blanks and backslashes
    // included. Nothing after it still makes one empty string argument, so the command gets its
    // argument. The spelling list stays empty on this path.
    if (std::memchr(line_start_chars, *p, sizeof line_start_chars)) {
        const char *rest = p + 1;
        while (rest < end && is_blank(*rest)) rest++;
        if (rest == end || *rest != '"') {
            out.word.assign(1, *p);
            out.args.push_back({type_str, 0, std::string(rest, end)});
            return 0;
        }
    }

    const char *word_end = p;
    while (word_end < end && !is_blank(*word_end)) word_end++;
    out.word = unescape(p, word_end);
    p = word_end;

    // A fresh parser for each line, so pending modifiers or an open condition never reach the next
    // one.
    line_parser parser{out, message};
    for (;;) {
        while (p < end && is_blank(*p)) p++;
        if (p == end) return 0;
        const char *start = p;
        // A token may add nothing, as with a modifier or a direction merged into a condition;
        // comparing sizes shows whether there is a spelling to record, which keeps written in step
        // with args.
        size_t before = out.args.size();
        p = parser.token(p, end);
        if (!p) return -1;
        // Kept for messages: keywords and numbers lose their spelling.
        if (out.args.size() > before) {
            out.written.resize(out.args.size());
            out.written.back().assign(start, p);
        }
    }
}

// Tries the variants in table order and returns the first that fits, so their order decides
// between overlapping ones. While failing, it gathers the most telling complaint for the message
// and the details that explain_mismatch works from.
int check_command(const parsed_line &line, std::string &message, command_mismatch *mismatch) {
    message.clear();
    if (mismatch) *mismatch = {};
    const command_variants *variants = find_command_variants(line.word.c_str());
    // As with keywords, the lookup stops at a zero byte, so a word holding one must be refused
    // even if its beginning names a command.
    if (!variants || line.word.find('\0') != std::string::npos) {
        message = "command '" + line.word + "' does not exist";
        if (mismatch) mismatch->unknown_command = true;
        return -1;
    }
    int given = int(line.args.size());
    std::string remembered;
    command_mismatch found;
    char buffer[128];
    for (int v = 0; v < variants->count; v++) {
        int number = variants->numbers[v];
        const command_def &def = command_info(number);
        if (strcasecmp(def.word, variants->word) != 0) continue;
        int expected = command_argument_count(number);
        if (expected != given) {
            // A wrong count is noted only when nothing else has been; a later mismatch of a value
            // type replaces it.
            if (remembered.empty()) remembered = count_message(expected, given, buffer, sizeof buffer);
            continue;
        }
        bool fits = true;
        int index = 0;
        for (int t = 0; t < def.type_count && fits; t++) {
            uint32_t accepted = def.types[t];
            // Fillers take no argument from the line, so index advances more slowly than t.
            // Reading args[index] relies on command_argument_count leaving fillers out too.
            if (is_filler_type(accepted)) continue;
            const parsed_arg &arg = line.args[index];
            if (!token_fits(arg.type, accepted)) {
                fits = false;
                // Only words wanted at the first recorded position are collected, each once, so
                // that the hint can list them as alternatives for one argument.
                if (is_command_word_type(accepted) && (found.word_argument < 0 || found.word_argument == index)) {
                    found.word_argument = index;
                    if (std::find(found.words.begin(), found.words.end(), accepted) == found.words.end())
                        found.words.push_back(accepted);
                }
                // A value mismatch always takes over the message, so the last one wins; a missing
                // required word speaks only if nothing was remembered. After a count message,
                // argument can therefore stay -1 while word_argument is set.
                if (!is_command_word_type(accepted) || remembered.empty()) {
                    std::snprintf(buffer, sizeof buffer, "a%d: expected %s, got %s", index + 1,
                                  type_text(accepted).c_str(), type_text(arg.type).c_str());
                    remembered = buffer;
                    found.argument = index;
                    found.accepted = accepted;
                }
            }
            index++;
        }
        if (fits) return number;
    }
    message = remembered.empty() ? "command '" + line.word + "' does not fit" : remembered;
    if (mismatch) *mismatch = found;
    return -1;
}

int check_command(const parsed_line &line, std::string &message) { return check_command(line, message, nullptr); }

// Parses, checks, encodes and only then appends, so a failing line leaves the program as it was.
int assemble_line(const char *line, size_t length, std::vector<uint8_t> &program,
                  std::string &message) {
    parsed_line parsed;
    if (parse_line(line, length, parsed, message) != 0) return -1;
    // A blank line still becomes a command, which keeps one command for each line of text.
    int number = cmd_blank_line;
    if (!parsed.word.empty()) {
        command_mismatch mismatch;
        number = check_command(parsed, message, &mismatch);
        if (number < 0) {
            explain_mismatch(parsed, mismatch, message);
            return -1;
        }
    }
    std::vector<uint8_t> arguments;
    for (const parsed_arg &arg : parsed.args) {
        // The chosen command number already implies its required words, so they take no bytes.
        if (is_command_word_type(arg.type)) continue;
        if (arg.type == type_str || arg.type == type_undef) {
            if (encode_string(arguments, arg.text.data(), int(arg.text.size())) != 0) {
                message = "Text longer than 254 characters.";
                return -1;
            }
        } else {
            // Writes three bytes, a zero and then the value with its low byte first: 300 becomes
            // 0, 44, 1.
            encode_number(arguments, arg.value);
        }
    }
    // The 1 is the command number's byte. A lone string of 252 characters takes 254 bytes with its
    // length and closing zero, and just fits. Checking here also means that a failure of
    // append_command below can only be about the program's size.
    if (1 + arguments.size() > size_t(max_command_length)) {
        message = "Command too long: its arguments take more than 254 bytes.";
        return -1;
    }
    if (append_command(program, number, arguments) != 0) {
        message = "Program larger than 65535 bytes.";
        return -1;
    }
    return 0;
}

// Builds into a local vector and swaps at the end, so out stays empty on failure. On failure line
// holds the number of the offending line; on success it returns to 0.
int assemble_program(const char *text, size_t length, std::vector<uint8_t> &out,
                     std::string &message, int &line) {
    out.clear();
    message.clear();
    line = 0;
    std::vector<uint8_t> program;
    program_begin(program);
    size_t start = 0;
    while (start < length) {
        line++;
        const void *found = std::memchr(text + start, '\n', length - start);
        size_t stop = found ? size_t(static_cast<const char *>(found) - text) : length;
        size_t line_end = stop;
        // The test against start keeps an empty line from looking at the byte before it.
        if (line_end > start && text[line_end - 1] == '\r') line_end--;
        if (assemble_line(text + start, line_end - start, program, message) != 0) return -1;
        // A final line feed does not open another line: "a\n" gives one command and "a\n\n" two.
        // An empty text gives only the two markers.
        start = stop + 1;
    }
    program_end(program);
    out.swap(program);
    line = 0;
    return 0;
}

// The text ends at its first zero byte here; use the overload with a length for data that may
// contain one.
int assemble_program(const char *text, std::vector<uint8_t> &out, std::string &message,
                     int &line) {
    return assemble_program(text, std::strlen(text), out, message, line);
}

bool assemble_text_file(const char *path, std::vector<uint8_t> &out) {
    out.clear();
    FILE *file = open_resolved(path, "rb");
    if (!file) return false;
    long size = file_length(file);
    bool ok = size >= 0 && static_cast<size_t>(size) <= max_robot_text_bytes;
    std::string text;
    if (ok) {
        text.resize(size_t(size));
        // A short read counts as failure, while an empty file passes and assembles to the bare
        // markers.
        ok = std::fread(text.data(), 1, text.size(), file) == text.size();
    }
    std::fclose(file);
    if (!ok) return false;
    // Message and line number are dropped; callers needing them should use assemble_program.
    std::string message;
    int line;
    return assemble_program(text.data(), text.size(), out, message, line) == 0;
}

} // namespace vtl
