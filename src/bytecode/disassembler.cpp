// The disassembler: each command's word, then each entry of its type list in
// the text form the assembler reads back to the same bytes.
#include "bytecode/disassembler.h"

#include <cstdio>

#include "bytecode/bytecode.h"
#include "bytecode/codes.h"
#include "bytecode/command_table.h"
#include "platform/atomic_write.h"
#include "platform/paths.h"
#include "things/things.h"

namespace vtl {

namespace {

void append_escaped(std::string &out, uint8_t byte) {
    switch (byte) {
    case 0: out += "\\0"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    default: out.push_back(char(byte));
    }
}

void append_number(std::string &out, int value, int base) {
    char buffer[16];
    if (base == 16)
        std::snprintf(buffer, sizeof buffer, "$%x", unsigned(value));
    else
        std::snprintf(buffer, sizeof buffer, "%d", value);
    out += buffer;
}

void append_direction(std::string &out, int code) {
    if (code & rdir_randp) out += "RANDP ";
    if (code & rdir_cw) out += "CW ";
    if (code & rdir_opp) out += "OPP ";
    if (code & rdir_randnot) out += "RANDNOT ";
    out += direction_word(code & direction_base_mask);
}

void append_color(std::string &out, int code) {
    char buffer[16];
    if (code == color_keep_both)
        std::snprintf(buffer, sizeof buffer, "c??");
    else if (code >= color_keep_foreground)
        std::snprintf(buffer, sizeof buffer, "c%1x?", code - color_keep_foreground);
    else if (code >= color_keep_background)
        std::snprintf(buffer, sizeof buffer, "c?%1x", code - color_keep_background);
    else
        std::snprintf(buffer, sizeof buffer, "c%02x", code);
    out += buffer;
}

// A number argument in the form its type prints. Codes outside their table
// (only a damaged or foreign program holds them) print as plain numbers,
// which the assembler then refuses rather than turning into something else.
void append_value(std::string &out, uint32_t type, uint16_t raw, int base) {
    int value = int16_t(raw);
    if ((type & type_char) && raw <= 255) {
        out += '\'';
        append_escaped(out, uint8_t(raw));
        out += '\'';
    } else if (type & (type_imm | type_char)) {
        append_number(out, value, base);
    } else if ((type & type_color) && raw <= color_keep_both) {
        append_color(out, raw);
    } else if (type & type_dir) {
        append_direction(out, raw & 0xFF);
    } else if ((type & type_thing) && raw < 128) {
        out += thing_name(raw);
    } else if ((type & type_param) && raw <= param_any) {
        // A number above 256 (written as a number, which a parameter also
        // takes) prints as that number so that it reads back unchanged.
        char buffer[16];
        if (raw == param_any)
            std::snprintf(buffer, sizeof buffer, "p??");
        else
            std::snprintf(buffer, sizeof buffer, "p%02x", raw);
        out += buffer;
    } else if ((type & type_equ) && comparison_text(raw)) {
        out += comparison_text(raw);
    } else if ((type & type_cond) && condition_word(raw & 0xFF)) {
        out += condition_word(raw & 0xFF);
        if (condition_takes_direction(raw & 0xFF)) {
            out += ' ';
            append_direction(out, raw >> 8);
        }
    } else if ((type & type_item) && item_word(raw)) {
        out += item_word(raw);
    } else {
        append_number(out, value, base);
    }
}

} // namespace

int disassemble_command(const uint8_t *program, int size, int position, bool extras, int base,
                        std::string &out) {
    if (!command_well_formed(program, size, position)) return -1;
    int number = command_number(program, position);
    const command_def &def = command_info(number);
    if (number != cmd_blank_line) out += def.word;
    int argument = first_argument(position);
    for (int t = 0; t < def.type_count; t++) {
        uint32_t type = def.types[t];
        if (is_filler_type(type)) {
            if (extras) {
                out += ' ';
                out += filler_word_text(filler_of(type));
            }
            continue;
        }
        out += ' ';
        if (is_command_word_type(type)) {
            out += command_word_text(command_word_of(type));
            continue;
        }
        if (argument_is_string(program, argument)) {
            const uint8_t *text = program + argument + 1;
            out += '"';
            for (int i = 0; i < argument_text_length(program, argument); i++)
                append_escaped(out, text[i]);
            out += '"';
        } else {
            append_value(out, type, argument_raw(program, argument), base);
        }
        argument = next_argument(program, argument);
    }
    return 0;
}

int disassemble_program(const uint8_t *program, int size, bool extras, int base,
                        std::string &out) {
    if (program_is_empty(size)) return 0;
    int position = 1;
    while (position != no_command) {
        if (program[position] == program_end_marker) return 0;
        if (disassemble_command(program, size, position, extras, base, out) != 0) return position;
        out += '\n';
        int next = next_command(program, size, position);
        if (next == no_command) {
            // Either the end marker follows or the next frame is bad.
            int after = position + program[position] + 2;
            return program[after] == program_end_marker ? 0 : after;
        }
        position = next;
    }
    return 0;
}

int disassemble_to_file(const char *path, const uint8_t *program, int size, bool extras,
                        int base) {
    std::string text;
    disassemble_program(program, size, extras, base, text);
    // Found (or named, when new) as robots name files, then replaced whole.
    char target[max_path];
    if (resolve_for_writing(path, target) != 0) return -1;
    return write_file_atomically(target, text.data(), text.size()) == write_ok ? 0 : -1;
}

} // namespace vtl
