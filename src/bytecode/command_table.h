// The robot command table: for each of the 256 command numbers its command
// word and the list of what the text form of the command holds, in order.
#pragma once

#include <cstdint>

namespace vtl {

// Argument type bits. An entry of a command's type list is a set of these
// bits, a filler word (type_extra with the filler's number in bits 16..23)
// or a command word (type_command_word + the word's number).
enum arg_type_bits : uint32_t {
    type_imm = 0x0001,
    type_char = 0x0004,
    type_color = 0x0008,
    type_dir = 0x0010,
    type_thing = 0x0020,
    type_param = 0x0040,
    type_str = 0x0080,
    type_equ = 0x0100,
    type_cond = 0x0200,
    type_item = 0x0400,
    type_extra = 0x0800,
    type_undef = 0x2000,
    type_command_word = 0x80000000u,
};

// Filler words, which the text form may write anywhere and which produce no byte.
enum filler_word : uint8_t {
    f_comma, f_semicolon, f_a, f_an, f_and, f_as, f_at, f_by, f_else, f_for, f_from,
    f_into, f_is, f_of, f_the, f_then, f_there, f_through, f_thru, f_to, f_with,
    filler_word_count
};

// Command words: required words of the text form that carry no value.
enum command_word : uint8_t {
    w_not, w_any, w_player, w_ns, w_ew, w_attack, w_item, w_self, w_random, w_string,
    w_char, w_all, w_edit, w_pushable, w_nonpushable, w_lavawalker, w_nonlavawalker,
    w_row, w_counters, w_id, w_mod, w_order, w_thick, w_arrow, w_thin, w_maxhealth,
    w_position, w_mesg, w_column, w_color, w_size, w_bulletn, w_bullets, w_bullete,
    w_bulletw, w_bulletcolor, w_first, w_last, w_fade, w_out, w_in, w_block, w_sfx,
    w_intensity, w_set, w_palette, w_world, w_alignedrobot, w_go, w_saving,
    w_sensoronly, w_on, w_static, w_transparent, w_overlay, w_start, w_loop, w_edge,
    w_sam, w_play, w_percent, w_high, w_matches, w_none, w_input, w_dir, w_counter,
    w_duplicate, w_no,
    command_word_count
};

constexpr int max_command_types = 17;

struct command_def {
    const char *word;
    uint8_t type_count;
    uint32_t types[max_command_types];
};

constexpr bool is_command_word_type(uint32_t type) { return (type & type_command_word) != 0; }
constexpr bool is_filler_type(uint32_t type) {
    return !is_command_word_type(type) && (type & type_extra) != 0;
}
constexpr uint32_t filler_type(filler_word word) { return type_extra | (uint32_t(word) << 16); }
constexpr uint32_t command_word_type(command_word word) {
    return uint32_t(type_command_word) | uint32_t(word);
}
constexpr int filler_of(uint32_t type) { return int((type >> 16) & 0xFF); }
constexpr int command_word_of(uint32_t type) { return int(type & 0xFFFF); }

// Some command numbers, named where code needs to tell them apart.
enum command_number : uint8_t {
    cmd_end = 0,
    cmd_goto = 29,
    cmd_send = 30,
    cmd_blank_line = 47,
    cmd_zap = 54,
    cmd_restore = 55,
    cmd_label = 106,
    cmd_comment = 107,
    cmd_zapped_label = 108,
};

const command_def &command_info(int number); // number is taken modulo 256
const char *command_word_text(int word);     // 0..68, else ""
const char *filler_word_text(int filler);    // 0..20, else ""

// Number of value-carrying and command-word entries of a command, the count the
// text form's arguments are checked against (filler words are not counted).
int command_argument_count(int number);
// Number of entries that are encoded in the program (command words and filler
// words carry no byte).
int command_encoded_count(int number);

} // namespace vtl
