// The command table itself, with the command and filler word texts.
#include "bytecode/command_table.h"

namespace vtl {

namespace {

// Describes the text form of the 256 robot commands in one constant table, indexed by command
// number, and answers questions about it. A row holds the command's word and a list of entries,
// each of them a set of value type bits, a filler word or a command word. Readers fetch a row by
// number, sort its entries with the type tests from the header, and turn word numbers back into
// text through two parallel lists. The two counting functions walk the same rows and differ only
// in which kinds of entry they leave out. All data is constant, so calls may come in any order.
constexpr uint32_t t_imm = type_imm, t_char = type_char, t_color = type_color, t_dir = type_dir,
                   t_thing = type_thing, t_param = type_param, t_str = type_str,
                   t_equ = type_equ, t_cond = type_cond, t_item = type_item;
// Packs a filler's number above the type bits, so one 32-bit entry says both that it is a filler
// and which one. For f_for, number 9, the result is 0x00090800: type_extra is 0x0800 and the 9
// sits in bits 16 to 23, where filler_of reads it. Even f_comma, number 0, gives the nonzero
// 0x0800, which keeps 0 free to mean an empty slot.
constexpr uint32_t fill(filler_word word) { return filler_type(word); }
// Marks the entry with the top bit and puts the word's number in the low bits, so w_player becomes
// 0x80000002. Those low bits overlap the value type bits: w_any is 0x80000001, whose bit 0 is also
// type_imm. Code that reads an entry must therefore test for a command word before it tests value
// bits. The top bit also keeps w_not, number 0, from looking like an empty slot.
constexpr uint32_t cw(command_word word) { return command_word_type(word); }

// Indexed by command_word, so the texts must stand in the order of that enum. A word inserted in
// the middle has to go into both lists at the same place; otherwise the words after it take their
// neighbour's text. "not" (0) and "no" (68) are different words: command 19 uses the first and
// command 21 the second.
constexpr const char *command_word_texts[] = {
    "not", "any", "player", "ns", "ew", "attack", "item", "self", "random", "string",
    "char", "all", "edit", "pushable", "nonpushable", "lavawalker", "nonlavawalker",
    "row", "counters", "id", "mod", "order", "thick", "arrow", "thin", "maxhealth",
    "position", "mesg", "column", "color", "size", "bulletn", "bullets", "bullete",
    "bulletw", "bulletcolor", "first", "last", "fade", "out", "in", "block", "sfx",
    "intensity", "set", "palette", "world", "alignedrobot", "go", "saving",
    "sensoronly", "on", "static", "transparent", "overlay", "start", "loop", "edge",
    "sam", "play", "percent", "high", "matches", "none", "input", "dir", "counter",
    "duplicate", "no",
};
// The array takes its size from its initialisers, so a text left out or added on one side only
// stops the build here. Two texts in the wrong order still pass.
static_assert(sizeof(command_word_texts) / sizeof(command_word_texts[0]) == command_word_count);
// command_word_count is the enumerator after the last word, so it grows by itself when a word is
// added, and this number then has to be raised by hand.
static_assert(command_word_count == 69);

// Indexed by filler_word, in the same order as that enum: f_for is 9 and finds "for". Some
// entries, such as ",", ";", "into" and "thru", occur in no row of the command table; they are
// listed because the text form may hold fillers beyond those a row names. "through" (17) and
// "thru" (18) are separate numbers, so each keeps its own spelling.
constexpr const char *filler_word_texts[] = {
    ",", ";", "a", "an", "and", "as", "at", "by", "else", "for", "from",
    "into", "is", "of", "the", "then", "there", "through", "thru", "to", "with",
};
// Ties the list's length to the enum, as for the command words; the order is again left to whoever
// edits it.
static_assert(sizeof(filler_word_texts) / sizeof(filler_word_texts[0]) == filler_word_count);
static_assert(filler_word_count == 21);

// Several numbers share a word; the assembler tells them apart by the
// arguments. Numbers without a command carry the word "__unused".
constexpr command_def command_table[] = {
    /*   0 */ {"end", 0, {}},
    /*   1 */ {"die", 0, {}},
    /*   2 */ {"wait", 2, {fill(f_for), t_imm | t_str}},
    /*   3 */ {"cycle", 1, {t_imm | t_str}},
    /*   4 */ {"go", 3, {t_dir, fill(f_for), t_imm | t_str}},
    /*   5 */ {"walk", 1, {t_dir}},
    /*   6 */ {"become", 3, {t_color | t_str, t_thing, t_param | t_str}},
    /*   7 */ {"char", 1, {t_imm | t_char | t_str}},
    /*   8 */ {"color", 1, {t_color | t_str}},
    /*   9 */ {"gotoxy", 2, {t_imm | t_str, t_imm | t_str}},
    /*  10 */ {"set", 3, {t_str, fill(f_to), t_imm | t_str}},
    /*  11 */ {"inc", 3, {t_str, fill(f_by), t_imm | t_str}},
    /*  12 */ {"dec", 3, {t_str, fill(f_by), t_imm | t_str}},
    /*  13 */ {"set", 3, {t_str, fill(f_to), t_str}},
    /*  14 */ {"inc", 3, {t_str, fill(f_by), t_str}},
    /*  15 */ {"dec", 3, {t_str, fill(f_by), t_str}},
    /*  16 */ {"if", 5, {t_str, t_equ, t_imm | t_str, fill(f_then), t_str}},
    /*  17 */ {"if", 5, {t_str, t_equ, t_str, fill(f_then), t_str}},
    /*  18 */ {"if", 3, {t_cond, fill(f_then), t_str}},
    /*  19 */ {"if", 4, {cw(w_not), t_cond, fill(f_then), t_str}},
    /*  20 */ {"if", 6, {cw(w_any), t_color | t_str, t_thing, t_param | t_str, fill(f_then), t_str}},
    /*  21 */ {"if", 6, {cw(w_no), t_color | t_str, t_thing, t_param | t_str, fill(f_then), t_str}},
    /*  22 */ {"if", 7, {t_color | t_str, t_thing, t_param | t_str, fill(f_at), t_dir, fill(f_then), t_str}},
    /*  23 */ {"if", 8, {cw(w_not), t_color | t_str, t_thing, t_param | t_str, fill(f_at), t_dir, fill(f_then), t_str}},
    /*  24 */ {"if", 8, {t_color | t_str, t_thing, t_param | t_str, fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_then), t_str}},
    /*  25 */ {"if", 5, {fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_then), t_str}},
    /*  26 */ {"if", 10, {fill(f_at), t_dir, fill(f_of), cw(w_player), fill(f_is), t_color | t_str, t_thing, t_param | t_str, fill(f_then), t_str}},
    /*  27 */ {"double", 1, {t_str}},
    /*  28 */ {"half", 1, {t_str}},
    /*  29 */ {"goto", 1, {t_str}},
    /*  30 */ {"send", 3, {t_str, fill(f_to), t_str}},
    /*  31 */ {"explode", 1, {t_imm | t_str}},
    /*  32 */ {"put", 5, {t_color | t_str, t_thing, t_param | t_str, fill(f_to), t_dir}},
    /*  33 */ {"give", 2, {t_imm | t_str, t_item}},
    /*  34 */ {"take", 2, {t_imm | t_str, t_item}},
    /*  35 */ {"take", 4, {t_imm | t_str, t_item, fill(f_else), t_str}},
    /*  36 */ {"endgame", 0, {}},
    /*  37 */ {"endlife", 0, {}},
    /*  38 */ {"mod", 1, {t_str}},
    /*  39 */ {"sam", 2, {t_imm | t_str, t_str}},
    /*  40 */ {"volume", 1, {t_imm | t_str}},
    /*  41 */ {"end", 1, {cw(w_mod)}},
    /*  42 */ {"end", 1, {cw(w_sam)}},
    /*  43 */ {"play", 1, {t_str}},
    /*  44 */ {"end", 1, {cw(w_play)}},
    /*  45 */ {"wait", 2, {cw(w_play), t_str}},
    /*  46 */ {"wait", 1, {cw(w_play)}},
    /*  47 */ {"_blank_line", 0, {}},
    /*  48 */ {"sfx", 1, {t_imm | t_str}},
    /*  49 */ {"play", 2, {cw(w_sfx), t_str}},
    /*  50 */ {"open", 2, {fill(f_at), t_dir}},
    /*  51 */ {"lockself", 0, {}},
    /*  52 */ {"unlockself", 0, {}},
    /*  53 */ {"send", 4, {fill(f_at), t_dir, fill(f_to), t_str}},
    /*  54 */ {"zap", 2, {t_str, t_imm | t_str}},
    /*  55 */ {"restore", 2, {t_str, t_imm | t_str}},
    /*  56 */ {"lockplayer", 0, {}},
    /*  57 */ {"unlockplayer", 0, {}},
    /*  58 */ {"lockplayer", 1, {cw(w_ns)}},
    /*  59 */ {"lockplayer", 1, {cw(w_ew)}},
    /*  60 */ {"lockplayer", 1, {cw(w_attack)}},
    /*  61 */ {"move", 3, {cw(w_player), fill(f_to), t_dir}},
    /*  62 */ {"move", 5, {cw(w_player), fill(f_to), t_dir, fill(f_else), t_str}},
    /*  63 */ {"put", 4, {cw(w_player), fill(f_at), t_imm | t_str, t_imm | t_str}},
    /*  64 */ {"__unused", 0, {}},
    /*  65 */ {"__unused", 0, {}},
    /*  66 */ {"if", 5, {cw(w_player), fill(f_at), t_imm | t_str, t_imm | t_str, t_str}},
    /*  67 */ {"put", 2, {cw(w_player), t_dir}},
    /*  68 */ {"try", 3, {t_dir, fill(f_else), t_str}},
    /*  69 */ {"rotatecw", 0, {}},
    /*  70 */ {"rotateccw", 0, {}},
    /*  71 */ {"switch", 3, {t_dir, fill(f_with), t_dir}},
    /*  72 */ {"shoot", 2, {fill(f_to), t_dir}},
    /*  73 */ {"laybomb", 2, {fill(f_to), t_dir}},
    /*  74 */ {"laybomb", 3, {cw(w_high), fill(f_to), t_dir}},
    /*  75 */ {"shootmissile", 2, {fill(f_to), t_dir}},
    /*  76 */ {"shootseeker", 2, {fill(f_to), t_dir}},
    /*  77 */ {"spitfire", 2, {fill(f_to), t_dir}},
    /*  78 */ {"lazerwall", 4, {fill(f_to), t_dir, fill(f_for), t_imm | t_str}},
    /*  79 */ {"put", 6, {t_color | t_str, t_thing, t_param | t_str, fill(f_at), t_imm | t_str, t_imm | t_str}},
    /*  80 */ {"die", 3, {fill(f_as), fill(f_an), cw(w_item)}},
    /*  81 */ {"send", 5, {fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_to), t_str}},
    /*  82 */ {"copyrobot", 1, {t_str}},
    /*  83 */ {"copyrobot", 3, {fill(f_at), t_imm | t_str, t_imm | t_str}},
    /*  84 */ {"copyrobot", 2, {fill(f_from), t_dir}},
    /*  85 */ {"duplicate", 3, {cw(w_self), fill(f_to), t_dir}},
    /*  86 */ {"duplicate", 4, {cw(w_self), fill(f_at), t_imm | t_str, t_imm | t_str}},
    /*  87 */ {"bulletn", 2, {fill(f_is), t_imm | t_char | t_str}},
    /*  88 */ {"bullets", 2, {fill(f_is), t_imm | t_char | t_str}},
    /*  89 */ {"bullete", 2, {fill(f_is), t_imm | t_char | t_str}},
    /*  90 */ {"bulletw", 2, {fill(f_is), t_imm | t_char | t_str}},
    /*  91 */ {"givekey", 1, {t_color | t_str}},
    /*  92 */ {"givekey", 3, {t_color | t_str, fill(f_else), t_str}},
    /*  93 */ {"takekey", 1, {t_color | t_str}},
    /*  94 */ {"takekey", 3, {t_color | t_str, fill(f_else), t_str}},
    /*  95 */ {"inc", 6, {t_str, fill(f_by), cw(w_random), t_imm | t_str, fill(f_to), t_imm | t_str}},
    /*  96 */ {"dec", 6, {t_str, fill(f_by), cw(w_random), t_imm | t_str, fill(f_to), t_imm | t_str}},
    /*  97 */ {"set", 6, {t_str, fill(f_to), cw(w_random), t_imm | t_str, fill(f_to), t_imm | t_str}},
    /*  98 */ {"trade", 7, {t_imm | t_str, t_item, fill(f_for), t_imm | t_str, t_item, fill(f_else), t_str}},
    /*  99 */ {"send", 6, {fill(f_at), t_dir, fill(f_of), cw(w_player), fill(f_to), t_str}},
    /* 100 */ {"put", 7, {t_color | t_str, t_thing, t_param | t_str, fill(f_to), t_dir, fill(f_of), cw(w_player)}},
    /* 101 */ {"/", 1, {t_str}},
    /* 102 */ {"*", 1, {t_str}},
    /* 103 */ {"[", 1, {t_str}},
    /* 104 */ {"?", 2, {t_str, t_str}},
    /* 105 */ {"?", 3, {t_str, t_str, t_str}},
    /* 106 */ {":", 1, {t_str}},
    /* 107 */ {".", 1, {t_str}},
    /* 108 */ {"|", 1, {t_str}},
    /* 109 */ {"teleport", 6, {cw(w_player), fill(f_to), t_str, fill(f_at), t_imm | t_str, t_imm | t_str}},
    /* 110 */ {"scrollview", 4, {fill(f_to), t_dir, fill(f_for), t_imm | t_str}},
    /* 111 */ {"input", 2, {cw(w_string), t_str}},
    /* 112 */ {"if", 5, {cw(w_string), fill(f_is), t_str, fill(f_then), t_str}},
    /* 113 */ {"if", 6, {cw(w_string), fill(f_is), cw(w_not), t_str, fill(f_then), t_str}},
    /* 114 */ {"if", 5, {cw(w_string), cw(w_matches), t_str, fill(f_then), t_str}},
    /* 115 */ {"player", 3, {cw(w_char), fill(f_is), t_imm | t_char | t_str}},
    /* 116 */ {"%", 1, {t_str}},
    /* 117 */ {"&", 1, {t_str}},
    /* 118 */ {"move", 6, {cw(w_all), t_color | t_str, t_thing, t_param | t_str, fill(f_to), t_dir}},
    /* 119 */ {"copy", 6, {fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_to), t_imm | t_str, t_imm | t_str}},
    /* 120 */ {"set", 4, {cw(w_edge), cw(w_color), fill(f_to), t_color}},
    /* 121 */ {"board", 5, {fill(f_to), fill(f_the), t_dir, fill(f_is), t_str}},
    /* 122 */ {"board", 4, {fill(f_to), fill(f_the), t_dir, cw(w_none)}},
    /* 123 */ {"char", 17, {cw(w_edit), t_imm | t_char | t_str, fill(f_to), t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str, t_imm | t_str}},
    /* 124 */ {"become", 1, {cw(w_pushable)}},
    /* 125 */ {"become", 1, {cw(w_nonpushable)}},
    /* 126 */ {"blind", 2, {fill(f_for), t_imm | t_str}},
    /* 127 */ {"firewalker", 2, {fill(f_for), t_imm | t_str}},
    /* 128 */ {"freezetime", 2, {fill(f_for), t_imm | t_str}},
    /* 129 */ {"slowtime", 2, {fill(f_for), t_imm | t_str}},
    /* 130 */ {"wind", 2, {fill(f_for), t_imm | t_str}},
    /* 131 */ {"avalanche", 0, {}},
    /* 132 */ {"copy", 4, {fill(f_from), t_dir, fill(f_to), t_dir}},
    /* 133 */ {"become", 2, {fill(f_a), cw(w_lavawalker)}},
    /* 134 */ {"become", 2, {fill(f_a), cw(w_nonlavawalker)}},
    /* 135 */ {"change", 8, {fill(f_from), t_color | t_str, t_thing, t_param | t_str, fill(f_to), t_color | t_str, t_thing, t_param | t_str}},
    /* 136 */ {"playercolor", 2, {fill(f_is), t_color | t_str}},
    /* 137 */ {"bulletcolor", 2, {fill(f_is), t_color | t_str}},
    /* 138 */ {"missilecolor", 2, {fill(f_is), t_color | t_str}},
    /* 139 */ {"message", 3, {cw(w_row), fill(f_is), t_imm | t_str}},
    /* 140 */ {"rel", 2, {fill(f_to), cw(w_self)}},
    /* 141 */ {"rel", 2, {fill(f_to), cw(w_player)}},
    /* 142 */ {"rel", 2, {fill(f_to), cw(w_counters)}},
    /* 143 */ {"change", 5, {cw(w_char), cw(w_id), t_imm | t_str, fill(f_to), t_imm | t_char | t_str}},
    /* 144 */ {"jump", 4, {fill(f_to), cw(w_mod), cw(w_order), t_imm | t_str}},
    /* 145 */ {"ask", 1, {t_str}},
    /* 146 */ {"fillhealth", 0, {}},
    /* 147 */ {"change", 6, {cw(w_thick), cw(w_arrow), cw(w_char), t_dir, fill(f_to), t_imm | t_char | t_str}},
    /* 148 */ {"change", 6, {cw(w_thin), cw(w_arrow), cw(w_char), t_dir, fill(f_to), t_imm | t_char | t_str}},
    /* 149 */ {"set", 2, {cw(w_maxhealth), t_imm | t_str}},
    /* 150 */ {"save", 2, {cw(w_player), cw(w_position)}},
    /* 151 */ {"restore", 2, {cw(w_player), cw(w_position)}},
    /* 152 */ {"exchange", 2, {cw(w_player), cw(w_position)}},
    /* 153 */ {"set", 4, {cw(w_mesg), cw(w_column), fill(f_to), t_imm | t_str}},
    /* 154 */ {"center", 1, {cw(w_mesg)}},
    /* 155 */ {"clear", 1, {cw(w_mesg)}},
    /* 156 */ {"resetview", 0, {}},
    /* 157 */ {"mod", 3, {cw(w_sam), t_imm | t_str, t_imm | t_str}},
    /* 158 */ {"volume", 1, {t_str}},
    /* 159 */ {"scrollbase", 3, {cw(w_color), fill(f_is), t_color | t_str}},
    /* 160 */ {"scrollcorner", 3, {cw(w_color), fill(f_is), t_color | t_str}},
    /* 161 */ {"scrolltitle", 3, {cw(w_color), fill(f_is), t_color | t_str}},
    /* 162 */ {"scrollpointer", 3, {cw(w_color), fill(f_is), t_color | t_str}},
    /* 163 */ {"scrollarrow", 3, {cw(w_color), fill(f_is), t_color | t_str}},
    /* 164 */ {"viewport", 4, {fill(f_is), fill(f_at), t_imm | t_str, t_imm | t_str}},
    /* 165 */ {"viewport", 5, {cw(w_size), fill(f_is), t_imm | t_str, fill(f_by), t_imm | t_str}},
    /* 166 */ {"set", 4, {cw(w_mesg), cw(w_column), fill(f_to), t_str}},
    /* 167 */ {"message", 3, {cw(w_row), fill(f_is), t_str}},
    /* 168 */ {"save", 4, {cw(w_player), cw(w_position), fill(f_to), t_imm | t_str}},
    /* 169 */ {"restore", 4, {cw(w_player), cw(w_position), fill(f_from), t_imm | t_str}},
    /* 170 */ {"exchange", 4, {cw(w_player), cw(w_position), fill(f_with), t_imm | t_str}},
    /* 171 */ {"restore", 7, {cw(w_player), cw(w_position), fill(f_from), t_imm | t_str, fill(f_and), cw(w_duplicate), cw(w_self)}},
    /* 172 */ {"exchange", 7, {cw(w_player), cw(w_position), fill(f_with), t_imm | t_str, fill(f_and), cw(w_duplicate), cw(w_self)}},
    /* 173 */ {"player", 3, {cw(w_bulletn), fill(f_is), t_imm | t_char | t_str}},
    /* 174 */ {"player", 3, {cw(w_bullets), fill(f_is), t_imm | t_char | t_str}},
    /* 175 */ {"player", 3, {cw(w_bullete), fill(f_is), t_imm | t_char | t_str}},
    /* 176 */ {"player", 3, {cw(w_bulletw), fill(f_is), t_imm | t_char | t_str}},
    /* 177 */ {"neutral", 3, {cw(w_bulletn), fill(f_is), t_imm | t_char | t_str}},
    /* 178 */ {"neutral", 3, {cw(w_bullets), fill(f_is), t_imm | t_char | t_str}},
    /* 179 */ {"neutral", 3, {cw(w_bullete), fill(f_is), t_imm | t_char | t_str}},
    /* 180 */ {"neutral", 3, {cw(w_bulletw), fill(f_is), t_imm | t_char | t_str}},
    /* 181 */ {"enemy", 3, {cw(w_bulletn), fill(f_is), t_imm | t_char | t_str}},
    /* 182 */ {"enemy", 3, {cw(w_bullets), fill(f_is), t_imm | t_char | t_str}},
    /* 183 */ {"enemy", 3, {cw(w_bullete), fill(f_is), t_imm | t_char | t_str}},
    /* 184 */ {"enemy", 3, {cw(w_bulletw), fill(f_is), t_imm | t_char | t_str}},
    /* 185 */ {"player", 3, {cw(w_bulletcolor), fill(f_is), t_color | t_str}},
    /* 186 */ {"neutral", 3, {cw(w_bulletcolor), fill(f_is), t_color | t_str}},
    /* 187 */ {"enemy", 3, {cw(w_bulletcolor), fill(f_is), t_color | t_str}},
    /* 188 */ {"__unused", 0, {}},
    /* 189 */ {"__unused", 0, {}},
    /* 190 */ {"__unused", 0, {}},
    /* 191 */ {"__unused", 0, {}},
    /* 192 */ {"__unused", 0, {}},
    /* 193 */ {"rel", 2, {cw(w_self), cw(w_first)}},
    /* 194 */ {"rel", 2, {cw(w_self), cw(w_last)}},
    /* 195 */ {"rel", 2, {cw(w_player), cw(w_first)}},
    /* 196 */ {"rel", 2, {cw(w_player), cw(w_last)}},
    /* 197 */ {"rel", 2, {cw(w_counters), cw(w_first)}},
    /* 198 */ {"rel", 2, {cw(w_counters), cw(w_last)}},
    /* 199 */ {"mod", 2, {cw(w_fade), cw(w_out)}},
    /* 200 */ {"mod", 3, {cw(w_fade), cw(w_in), t_str}},
    /* 201 */ {"copy", 11, {cw(w_block), fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_for), t_imm | t_str, fill(f_by), t_imm | t_str, fill(f_to), t_imm | t_str, t_imm | t_str}},
    /* 202 */ {"clip", 1, {cw(w_input)}},
    /* 203 */ {"push", 2, {fill(f_to), t_dir}},
    /* 204 */ {"scroll", 3, {cw(w_char), t_imm | t_char | t_str, t_dir}},
    /* 205 */ {"flip", 3, {cw(w_char), t_imm | t_char | t_str, t_dir}},
    /* 206 */ {"copy", 4, {cw(w_char), t_imm | t_char | t_str, fill(f_to), t_imm | t_char | t_str}},
    /* 207 */ {"__unused", 0, {}},
    /* 208 */ {"__unused", 0, {}},
    /* 209 */ {"__unused", 0, {}},
    /* 210 */ {"change", 4, {cw(w_sfx), t_imm | t_str, fill(f_to), t_str}},
    /* 211 */ {"color", 5, {cw(w_intensity), fill(f_is), fill(f_at), t_imm | t_str, cw(w_percent)}},
    /* 212 */ {"color", 6, {cw(w_intensity), t_imm | t_str, fill(f_is), fill(f_at), t_imm | t_str, cw(w_percent)}},
    /* 213 */ {"color", 2, {cw(w_fade), cw(w_out)}},
    /* 214 */ {"color", 2, {cw(w_fade), cw(w_in)}},
    /* 215 */ {"set", 6, {cw(w_color), t_imm | t_str, fill(f_to), t_imm | t_str, t_imm | t_str, t_imm | t_str}},
    /* 216 */ {"load", 3, {cw(w_char), cw(w_set), t_str}},
    /* 217 */ {"multiply", 3, {t_str, fill(f_by), t_imm | t_str}},
    /* 218 */ {"divide", 3, {t_str, fill(f_by), t_imm | t_str}},
    /* 219 */ {"modulo", 3, {t_str, fill(f_by), t_imm | t_str}},
    /* 220 */ {"player", 4, {cw(w_char), t_dir, fill(f_is), t_imm | t_char | t_str}},
    /* 221 */ {"__unused", 0, {}},
    /* 222 */ {"load", 2, {cw(w_palette), t_str}},
    /* 223 */ {"__unused", 0, {}},
    /* 224 */ {"mod", 5, {cw(w_fade), fill(f_to), t_imm | t_str, fill(f_by), t_imm | t_str}},
    /* 225 */ {"scrollview", 3, {cw(w_position), t_imm | t_str, t_imm | t_str}},
    /* 226 */ {"swap", 2, {cw(w_world), t_str}},
    /* 227 */ {"if", 5, {cw(w_alignedrobot), fill(f_with), t_str, fill(f_then), t_str}},
    /* 228 */ {"__unused", 0, {}},
    /* 229 */ {"lockscroll", 0, {}},
    /* 230 */ {"unlockscroll", 0, {}},
    /* 231 */ {"if", 6, {cw(w_first), cw(w_string), fill(f_is), t_str, fill(f_then), t_str}},
    /* 232 */ {"persistent", 2, {cw(w_go), t_str}},
    /* 233 */ {"wait", 3, {fill(f_for), cw(w_mod), cw(w_fade)}},
    /* 234 */ {"__unused", 0, {}},
    /* 235 */ {"enable", 1, {cw(w_saving)}},
    /* 236 */ {"disable", 1, {cw(w_saving)}},
    /* 237 */ {"enable", 2, {cw(w_sensoronly), cw(w_saving)}},
    /* 238 */ {"status", 4, {cw(w_counter), t_imm | t_str, fill(f_is), t_str}},
    /* 239 */ {"overlay", 2, {fill(f_is), cw(w_on)}},
    /* 240 */ {"overlay", 2, {fill(f_is), cw(w_static)}},
    /* 241 */ {"overlay", 2, {fill(f_is), cw(w_transparent)}},
    /* 242 */ {"put", 6, {t_color | t_str, t_imm | t_char | t_str, cw(w_overlay), fill(f_to), t_imm | t_str, t_imm | t_str}},
    /* 243 */ {"copy", 12, {cw(w_overlay), cw(w_block), fill(f_at), t_imm | t_str, t_imm | t_str, fill(f_for), t_imm | t_str, fill(f_by), t_imm | t_str, fill(f_to), t_imm | t_str, t_imm | t_str}},
    /* 244 */ {"__unused", 0, {}},
    /* 245 */ {"change", 6, {cw(w_overlay), t_color | t_str, t_imm | t_char | t_str, fill(f_to), t_color | t_str, t_char | t_str}},
    /* 246 */ {"change", 4, {cw(w_overlay), t_color | t_str, fill(f_to), t_color | t_str}},
    /* 247 */ {"write", 6, {cw(w_overlay), t_color | t_str, t_str, fill(f_at), t_imm | t_str, t_imm | t_str}},
    /* 248 */ {"__unused", 0, {}},
    /* 249 */ {"__unused", 0, {}},
    /* 250 */ {"__unused", 0, {}},
    /* 251 */ {"loop", 1, {cw(w_start)}},
    /* 252 */ {"loop", 2, {fill(f_for), t_imm | t_str}},
    /* 253 */ {"abort", 1, {cw(w_loop)}},
    /* 254 */ {"disable", 2, {cw(w_mesg), cw(w_edge)}},
    /* 255 */ {"enable", 2, {cw(w_mesg), cw(w_edge)}},
};
// A row's number is its position; the numbers in the comments beside the rows have no effect. A
// dropped or extra row would shift every later command, so numbers without a command keep a
// "__unused" row and the total must stay 256, which is also what lets command_info index with a
// masked byte. Swapped rows are not caught here, and they would part the table from the
// command_number constants: cmd_goto, for example, expects "goto" in row 29.
static_assert(sizeof(command_table) / sizeof(command_table[0]) == 256);

// Checks each row's hand-written count against its list. This works because slots without an
// initialiser are zero, while every real entry is nonzero: a value type has at least one bit set,
// a filler has type_extra and a command word has the top bit. It proves only the number of
// entries, not their kind or order. A list longer than max_command_types does not compile in the
// first place.
constexpr bool type_counts_match() {
    for (const command_def &def : command_table) {
        // Finds a count that is too small. With "walk" given as 0 instead of 1, slot 0 would hold
        // t_dir and fail the test. Row 123 uses all 17 slots, so this loop does not run for it.
        for (int i = def.type_count; i < max_command_types; i++)
            if (def.types[i] != 0) return false;
        // Finds a count that is too large. With "walk" given as 2, slot 1 would be zero and fail
        // the test. Both loops are needed, since each sees only one direction of error.
        for (int i = 0; i < def.type_count; i++)
            if (def.types[i] == 0) return false;
    }
    return true;
}
// Runs the check during compilation, so a bad count stops the build and costs nothing at run time.
// The counting functions below rely on it, as they trust type_count without looking at the slots
// themselves.
static_assert(type_counts_match(), "a row's type count disagrees with its list");

} // namespace

// The mask keeps any int inside the 256 rows, so there is no failure result: 256 gives row 0, 362
// gives row 106 and -1 gives row 255. A caller that must reject numbers out of range has to do so
// before the call. The reference points into the constant table and stays valid for the whole run.
const command_def &command_info(int number) { return command_table[number & 0xFF]; }

// Expects the bare word number, as command_word_of extracts it, not the whole entry: 0x80000044
// has to become 68 first, which then gives "no". Outside the list the result is an empty string
// and not null, unlike the word functions for argument codes, so a null test does not detect a bad
// number.
const char *command_word_text(int word) {
    return word >= 0 && word < command_word_count ? command_word_texts[word] : "";
}

// Takes the number from filler_of: the entry 0x00130800 yields 19, which gives "to". A whole entry
// passed by mistake is at least 0x0800, beyond the list, and gives the empty string.
const char *filler_word_text(int filler) {
    return filler >= 0 && filler < filler_word_count ? filler_word_texts[filler] : "";
}

// Leaves out only the fillers. Command words count because the text form must contain them, even
// though they carry no value. Command 26 has ten entries, of which "at", "of", "is" and "then" are
// fillers, so the result is 6. Commands that share a word can also share a count: both 10 and 13
// are "set" with 2, so the entry types are needed to tell them apart. "end" and an "__unused" row
// both give 0.
int command_argument_count(int number) {
    const command_def &def = command_info(number);
    int count = 0;
    // Has to stop at type_count: an empty slot is zero, which is not a filler, so a loop over all
    // 17 slots would count the padding and give 17 for "walk" instead of 1.
    for (int i = 0; i < def.type_count; i++)
        if (!is_filler_type(def.types[i])) count++;
    return count;
}

// Leaves out command words as well as fillers, so the result is command_argument_count minus the
// row's command words. Command 26 gives 5, one less than its argument count because of "player",
// and command 80 gives 0 although its text needs "item". The result counts entries, not bytes.
int command_encoded_count(int number) {
    const command_def &def = command_info(number);
    int count = 0;
    // An entry that allows several types, such as t_imm | t_str, is still one argument and adds
    // one. In row 123 the "edit" and "to" entries are skipped, which leaves 15 of the 17.
    for (int i = 0; i < def.type_count; i++)
        if (!is_filler_type(def.types[i]) && !is_command_word_type(def.types[i])) count++;
    return count;
}

} // namespace vtl
