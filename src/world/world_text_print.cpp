// Printing a world as the text source that builds it again. Everything the
// world file holds and the source defaults do not give is printed, so that
// building the printed text gives back the same bytes.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "bytecode/assembler.h"
#include "bytecode/bytecode.h"
#include "bytecode/disassembler.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world_text.h"
#include "world/world_text_shared.h"

namespace vtl {

namespace {

// Bytes outside 32..126 become a backslash, x and exactly two hex digits, so byte 7 is written as
// \x07. The value is taken as unsigned because a negative char would otherwise widen to an int and
// print as eight digits.
void append_escaped(std::string &out, const char *data, size_t n) {
    out += '"';
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// A fixed field up to its NUL.
void append_field(std::string &out, const char *field, size_t size) {
    // strnlen stops at the field size, so a field filled to its last byte with no NUL is still
    // read within its bounds.
    append_escaped(out, field, strnlen(field, size));
}

// Declared apart from its definition so that the attribute can be attached, which lets the
// compiler check arguments against the format.
void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string &out, const char *format, ...) {
    // A result longer than 511 characters is cut, so names and other stored strings go through
    // append_field, and only numbers and short words are formatted here.
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    out += buf;
}

// The keyword is repeated on each line and the last line may be shorter: 30 bytes at 24 per line
// give lines of 24 and 6. With n of 0 nothing is written, not even the keyword.
void append_hex_lines(std::string &out, const char *indent, const char *keyword,
                      const uint8_t *data, size_t n, size_t per_line) {
    for (size_t i = 0; i < n; i += per_line) {
        out += indent;
        out += keyword;
        for (size_t j = i; j < n && j < i + per_line; j++) appendf(out, " %02x", data[j]);
        out += '\n';
    }
}




// Writes index as a number in base key_alphabet_size, most significant character first, padded on
// the left with the first alphabet character. The fixed width matters because map rows join keys
// without separators.
std::string make_key(int index, int width) {
    std::string key;
    for (int i = 0; i < width; i++) {
        key.insert(key.begin(), key_alphabet[index % key_alphabet_size]);
        index /= key_alphabet_size;
    }
    return key;
}

// Finds the smallest width at which key_alphabet_size to that power covers the distinct contents.
// Zero or one content still gives width 1.
int key_width_for(size_t distinct) {
    int width = 1;
    size_t room = key_alphabet_size;
    while (room < distinct) {
        room *= key_alphabet_size;
        width++;
    }
    return width;
}

// Assigns a key to each distinct cell content, in order of first
// appearance. With one-character keys a content is given the first free of
// its candidate characters (what it is drawn as, the initial of its name),
// so the art looks like the board.
using candidates = std::array<int, 3>;

// The vectors cells and preferred run in parallel. The caller gets the keys by content, the
// contents in order of first appearance for the legend, and the common key width.
template <typename Tuple>
void assign_keys(const std::vector<Tuple> &cells, const std::vector<candidates> &preferred,
                 std::map<Tuple, std::string> &keys, std::vector<Tuple> &order, int &width) {
    // Remembers the index where each content first occurred, since the candidates are looked up by
    // cell index. emplace succeeds only for a new content, which keeps duplicates out of order.
    std::map<Tuple, int> first;
    for (size_t i = 0; i < cells.size(); i++)
        if (first.emplace(cells[i], static_cast<int>(i)).second) order.push_back(cells[i]);
    width = key_width_for(order.size());
    // Indexed by byte value, not by position in the alphabet, so that candidate characters and
    // alphabet characters can be checked against the same table.
    std::vector<bool> used(256, false);
    int next = 0;
    for (const Tuple &t : order) {
        if (width == 1) {
            int c = -1;
            for (int option : preferred[first[t]])
                if (key_char(option) && !used[option]) {
                    c = option;
                    break;
                }
            // No candidate was free, so the next unused alphabet character is taken. Width 1 means
            // there are no more contents than alphabet characters, and each earlier content used
            // one character at most, so the scan finds a free one before the alphabet runs out.
            if (c < 0) {
                while (used[static_cast<unsigned char>(key_alphabet[next])]) next++;
                c = static_cast<unsigned char>(key_alphabet[next]);
            }
            used[c] = true;
            keys[t] = std::string(1, static_cast<char>(c));
        } else {
            // Wider keys are plain counting numbers, unique because next rises each time; the
            // candidates are ignored here.
            keys[t] = make_key(next++, width);
        }
    }
}


// Shared by board robots and the global robot. The default position is what the caller takes as
// implied, and an "at" line is printed only when the robot differs from it.
void print_robot_fields(std::string &out, const robot &r, bool global, int default_x,
                        int default_y) {
    out += "    name ";
    append_field(out, r.name, sizeof r.name);
    out += '\n';
    appendf(out, "    glyph %d\n", r.glyph);
    if (r.pos_x != default_x || r.pos_y != default_y)
        appendf(out, "    at %d %d\n", r.pos_x, r.pos_y);
    if (r.loops) appendf(out, "    loops %d\n", r.loops);
    if (global && !r.in_use) out += "    in_use 0\n";
    // The stated size is limited to the bytes really held, so the reads below stay inside the
    // vector.
    size_t n = std::min<size_t>(r.program_size, r.program.size());
    // append_hex_lines prints nothing for zero bytes, so an empty program needs its bare keyword
    // written here.
    if (n == 0) out += "    program\n";
    // A program is shown as robot-language text when that text builds the
    // very same bytes; anything else (a damaged program, values no text can
    // give) stays as bytes.
    std::string text;
    if (!program_is_empty(static_cast<int>(n)) &&
        disassemble_program(r.program.data(), static_cast<int>(n), true, 10, text) == 0) {
        std::vector<uint8_t> again;
        std::string message;
        int line = 0;
        // The text is assembled again and compared with the stored bytes. The size test must come
        // before std::equal, which walks the whole of again and would otherwise run past the
        // program if again were longer.
        if (assemble_program(text.data(), text.size(), again, message, line) == 0 &&
            again.size() == n && std::equal(again.begin(), again.end(), r.program.begin())) {
            out += "    source\n";
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                out += "      ";
                out.append(text, start, end - start);
                out += '\n';
                start = end + 1;
            }
            out += "    endsource\n";
            return;
        }
    }
    // Reached when there is no text form or the rebuilt bytes differ.
    append_hex_lines(out, "    ", "program", r.program.data(), n, 24);
}

void print_board(std::string &out, const world &w, const board &b, int number) {
    appendf(out, "\nboard %d ", number);
    append_field(out, b.name, sizeof b.name);
    out += '\n';
    appendf(out, "  size %d %d\n", b.width, b.height);
    if (b.overlay_mode) appendf(out, "  overlay_mode %d\n", b.overlay_mode);
    if (b.mod_name[0]) {
        out += "  mod ";
        append_field(out, b.mod_name, 13);
        out += '\n';
    }
    // A board holding only defaults, to compare with. Its size is set before
    // board_setting_defaults is called, so that the call sees the same dimensions as the real
    // board.
    board usual{};
    usual.width = b.width;
    usual.height = b.height;
    board_setting_defaults(usual);
    for (const int_field &f : board_fields)
        if (b.*(f.field) != usual.*(f.field)) appendf(out, "  %s %d\n", f.name, b.*(f.field));
    // The exits are printed as a group: if one differs from its default, all of them are listed in
    // array order, with no_board written as "none".
    if (std::memcmp(b.exits, usual.exits, sizeof b.exits) != 0) {
        out += "  exits";
        for (int32_t e : b.exits) e == no_board ? appendf(out, " none") : appendf(out, " %d", e);
        out += '\n';
    }
    if (b.input_text[0]) {
        out += "  input_text ";
        append_field(out, b.input_text, sizeof b.input_text);
        out += '\n';
    }
    if (b.bottom_message[0]) {
        out += "  bottom_message ";
        append_field(out, b.bottom_message, sizeof b.bottom_message);
        out += '\n';
    }

    // Widened before multiplying, so the product is not computed in int.
    size_t area = static_cast<size_t>(b.width) * b.height;
    std::vector<cell6> cells(area);
    std::vector<candidates> preferred(area);
    for (size_t i = 0; i < area; i++) {
        int id = b.id_plane[i];
        // The order of these six bytes is what the legend below relies on: t[0] to t[2] are id,
        // colour and parameter, t[3] to t[5] the same for what lies under. Cells share a key only
        // when all six agree.
        cells[i] = {b.id_plane[i],       b.color_plane[i],       b.param_plane[i],
                    b.under_id_plane[i], b.under_color_plane[i], b.under_param_plane[i]};
        int initial = static_cast<unsigned char>(thing_name(id)[0]);
        preferred[i] = {cell_char(w, b, static_cast<int>(i)), initial, std::tolower(initial)};
        // These things get a fixed first choice instead of their drawn character. It is still only
        // a preference: if the character is taken, the initial is tried next.
        if (id == thing_space) preferred[i][0] = '.';
        else if (id == thing_player) preferred[i][0] = '@';
        else if (id == thing_robot || id == thing_pushable_robot) preferred[i][0] = 'R';
    }
    std::map<cell6, std::string> keys;
    std::vector<cell6> order;
    int width = 1;
    assign_keys(cells, preferred, keys, order, width);
    out += "  legend\n";
    for (const cell6 &t : order) {
        appendf(out, "    %s = %s 0x%02x", keys[t].c_str(), thing_token(t[0]).c_str(), t[1]);
        // Under-contents of space, colour 7 and parameter 0 are implied and left out. Anything
        // else forces the cell's own parameter to be printed too, even when 0, so the part after
        // the slash always follows a number. An under-parameter of 3 alone gives "0 / " and then
        // the space token, 0x07 and 3.
        if (t[2] || t[3] != thing_space || t[4] != 7 || t[5]) appendf(out, " %d", t[2]);
        if (t[3] != thing_space || t[4] != 7 || t[5]) {
            appendf(out, " / %s 0x%02x", thing_token(t[3]).c_str(), t[4]);
            if (t[5]) appendf(out, " %d", t[5]);
        }
        // A token that starts with a digit is a bare number, so the name is added after it as a
        // remark for the reader.
        if (thing_token(t[0])[0] >= '0' && thing_token(t[0])[0] <= '9') appendf(out, "   # %s", thing_name(t[0]));
        out += '\n';
    }
    out += "  end\n  map\n";
    for (int y = 0; y < b.height; y++) {
        // Keys are joined without gaps, so a row is b.width times the key width characters long.
        for (int x = 0; x < b.width; x++) out += keys[cells[x + static_cast<size_t>(y) * b.width]];
        out += '\n';
    }

    if (b.overlay_mode) {
        std::vector<cell2> ocells(area);
        std::vector<candidates> opref(area);
        for (size_t i = 0; i < area; i++) {
            ocells[i] = {b.overlay_char_plane[i], b.overlay_color_plane[i]};
            int c = b.overlay_char_plane[i];
            // Character 32 prefers a dot, as a blank key could not be seen in the map. The -1
            // entries mean no further choice, and assign_keys asks key_char about them before
            // using them as an index.
            opref[i] = {c == 32 ? '.' : c, -1, -1};
        }
        std::map<cell2, std::string> okeys;
        std::vector<cell2> oorder;
        int owidth = 1;
        assign_keys(ocells, opref, okeys, oorder, owidth);
        out += "  overlay_legend\n";
        for (const cell2 &t : oorder) appendf(out, "    %s = %d 0x%02x\n", okeys[t].c_str(), t[0], t[1]);
        out += "  end\n  overlay_map\n";
        for (int y = 0; y < b.height; y++) {
            for (int x = 0; x < b.width; x++) out += okeys[ocells[x + static_cast<size_t>(y) * b.width]];
            out += '\n';
        }
    }

    // Robots are numbered from 1, so slot 0 is not printed. The loop is held to both the count and
    // the vector size, and empty slots are skipped, leaving gaps in the numbers.
    for (int i = 1; i <= b.robot_count && i < static_cast<int>(b.robots.size()); i++) {
        const robot *r = b.robots[i];
        if (!r) continue;
        int dx = 0, dy = 0;
        // Looks for the first cell, row by row, that holds a robot with this number as its
        // parameter. On a board 80 wide, cell 165 gives x 5 and y 2. If none is found the default
        // stays 0, 0.
        for (size_t c = 0; c < area; c++) {
            if ((b.id_plane[c] == thing_robot || b.id_plane[c] == thing_pushable_robot) &&
                b.param_plane[c] == i) {
                dx = static_cast<int>(c % b.width);
                dy = static_cast<int>(c / b.width);
                break;
            }
        }
        // Where it stands is shown even when its cell gives it.
        if (r->pos_x == dx && r->pos_y == dy)
            appendf(out, "  robot %d   # at %d %d\n", i, dx, dy);
        else
            appendf(out, "  robot %d\n", i);
        // The same dx and dy are passed on, so an "at" line appears exactly when the remark above
        // was not written.
        print_robot_fields(out, *r, false, dx, dy);
        out += "  end\n";
    }
    for (int i = 1; i <= b.scroll_count && i < static_cast<int>(b.scrolls.size()); i++) {
        const scroll *s = b.scrolls[i];
        if (!s) continue;
        appendf(out, "  scroll %d\n", i);
        // The usual shape: a 1, lines each ended by 10, a NUL, and as many
        // lines as the count says. Anything else is printed raw.
        const uint8_t *t = s->text.data();
        size_t n = std::min<size_t>(s->text_size, s->text.size());
        // The length test comes first and guards the indexing. The shortest text that passes is
        // the three bytes 1, 10, 0, which is one empty line.
        bool usual = n >= 2 && t[0] == 1 && t[n - 1] == 0 && t[n - 2] == '\n';
        int lines = 0;
        // Covers the bytes between the leading 1 and the final NUL. A NUL among them makes the
        // text unusual, and the newlines are counted for the check against line_count.
        for (size_t k = 1; usual && k + 1 < n; k++) {
            if (t[k] == 0) usual = false;
            if (t[k] == '\n') lines++;
        }
        if (usual && lines == s->line_count) {
            size_t start = 1;
            // Each newline closes the line that began at start. For the bytes 1, H, i, 10, 0 it is
            // found at k = 3, so two characters are printed.
            for (size_t k = 1; k + 1 < n; k++) {
                if (t[k] != '\n') continue;
                out += "    line ";
                append_escaped(out, reinterpret_cast<const char *>(t + start), k - start);
                out += '\n';
                start = k + 1;
            }
        } else {
            // The raw form keeps all n bytes, including the leading 1 and any NUL, and states the
            // line count because it may not match the text.
            out += "    raw ";
            append_escaped(out, reinterpret_cast<const char *>(t), n);
            appendf(out, "\n    line_count %d\n", s->line_count);
        }
        out += "  end\n";
    }
    for (int i = 1; i <= b.sensor_count && i < static_cast<int>(b.sensors.size()); i++) {
        const sensor *s = b.sensors[i];
        if (!s) continue;
        appendf(out, "  sensor %d\n    name ", i);
        append_field(out, s->name, sizeof s->name);
        appendf(out, "\n    glyph %d\n    target ", s->glyph);
        append_field(out, s->target_robot, sizeof s->target_robot);
        out += "\n  end\n";
    }
    out += "end\n";
}

} // namespace

// Appends to out without clearing it. The charset and palette come in as separate arrays and must
// hold world_charset_bytes and world_palette_bytes.
void print_world_text(const world &w, const uint8_t *charset, const uint8_t *palette,
                      const text_options &options, std::string &out) {
    out += "# Vantorel world source\n";
    out += "world ";
    append_field(out, w.name, sizeof w.name);
    out += '\n';
    // Rules of the engine depend on it, so it is kept even when current.
    appendf(out, "version %d.%02d\n", w.version >> 8, w.version & 0xFF);

    uint8_t reference[world_charset_bytes];
    // The reference is compared only if it could be loaded. Otherwise the charset is printed in
    // full, 14 bytes to a line.
    if (load_default_charset(options, reference) && std::memcmp(reference, charset, world_charset_bytes) == 0) {
        out += "charset default\n";
    } else {
        out += "charset\n";
        append_hex_lines(out, "  ", "glyph", charset, world_charset_bytes, 14);
        out += "end\n";
    }
    uint8_t colours[world_palette_bytes];
    default_palette(colours);
    if (std::memcmp(colours, palette, world_palette_bytes) == 0) {
        out += "palette default\n";
    } else {
        // Colours not listed keep their default.
        out += "palette\n";
        // Each colour takes three bytes, so colour i starts at 3 * i.
        for (int i = 0; i < 16; i++)
            if (std::memcmp(palette + 3 * i, colours + 3 * i, 3) != 0)
                appendf(out, "  color %d %d %d %d\n", i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        out += "end\n";
    }
    uint8_t table[appearance_index_total], base[appearance_index_total];
    for (int i = 0; i < appearance_index_total; i++) table[i] = static_cast<uint8_t>(appearance_get(w, i));
    default_appearance(base);
    // Always written, as the base on which the lines below list only the differing entries.
    out += "appearance default\n";
    for (int i = 0; i < appearance_index_total; i++)
        if (table[i] != base[i]) {
            // Named forms where the index is one thing's character or damage.
            int id = i < thing_total ? i : i - 327;
            // Index 330, for example, is the damage of thing 3. Indices between the two ranges
            // give a negative id, so the range test must come before thing_token is called. Things
            // whose token is a number are printed by index instead.
            bool named = (i < thing_total || i >= 327) && thing_token(id)[0] > '9';
            if (named)
                appendf(out, "%s %s %d\n", i < thing_total ? "thing_char" : "thing_damage", thing_name(id), table[i]);
            else
                appendf(out, "appearance_set %d %d\n", i, table[i]);
        }

    for (int i = 0; i < status_counter_total; i++) {
        if (!w.status_counters[i][0]) continue;
        // Counters are numbered from 1 in the text but from 0 in the array; empty ones are
        // skipped.
        appendf(out, "status_counter %d ", i + 1);
        append_field(out, w.status_counters[i], status_counter_size);
        out += '\n';
    }
    world usual{};
    world_setting_defaults(usual);
    for (const world_field &f : world_fields) {
        int v = w.*(f.field);
        if (v == usual.*(f.field)) continue;
        // Only these two fields use words for special values. The same number in another field is
        // printed as a plain number.
        bool board_ref = f.field == &world::game_over_board || f.field == &world::respawn_board;
        if (board_ref && v == no_board)
            appendf(out, "%s none\n", f.name);
        else if (f.field == &world::respawn_board && v == respawn_stay)
            appendf(out, "%s stay\n", f.name);
        else
            appendf(out, "%s %d\n", f.name, v);
    }
    // The sfx_on line is written even if every slot is empty, since the flag itself must be kept.
    // Unlike status counters, slots are numbered from 0.
    if (w.world_sfx_on) {
        out += "sfx_on\n";
        for (int i = 0; i < sfx_total; i++) {
            if (!w.world_sfx[i][0]) continue;
            appendf(out, "sfx %d ", i);
            append_field(out, w.world_sfx[i], sfx_slot);
            out += '\n';
        }
    }
    // A world without a global robot of its own is written without the block.
    const robot &g = w.world_robot;
    // Every one of these must be zero or empty. A robot not in use but with, say, a name left in
    // it still gets its block, with an "in_use 0" line.
    bool absent = !g.in_use && !g.name[0] && !g.glyph && !g.pos_x && !g.pos_y && !g.loops && g.program_size == 0;
    if (!absent) {
        out += "\nglobal_robot\n";
        print_robot_fields(out, g, true, 0, 0);
        out += "end\n";
    }
    // The board's number is its index, so skipping an empty slot leaves a gap and the later boards
    // keep the numbers that exits and other settings refer to.
    for (int i = 0; i < w.board_count && i < static_cast<int>(w.boards.size()); i++)
        if (w.boards[i]) print_board(out, w, *w.boards[i], i);
}

} // namespace vtl
