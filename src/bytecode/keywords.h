// The words of the robot language's text form: the keyword table that gives
// argument words their type and value, and the sorted command words with the
// command numbers each may stand for, in the order the checker tries them.
#pragma once

#include <cstdint>

namespace vtl {

// A keyword's kind is the number of the type bit it gives a token;
// command words have a kind of their own.
enum keyword_kind : uint8_t {
    kind_dir = 4,
    kind_thing = 5,
    kind_equ = 8,
    kind_cond = 9,
    kind_item = 10,
    kind_extra = 11,
    kind_command_word = 12,
};

struct keyword {
    const char *word;
    int16_t value;
    keyword_kind kind;
};

constexpr int keyword_count = 261;
constexpr int max_variants = 19;
constexpr int command_word_entry_count = 118;

struct command_variants {
    const char *word;
    uint8_t count;
    uint8_t numbers[max_variants];
};

// Both searches ignore letter case; null when the word is not there.
const keyword *find_keyword(const char *word);
const command_variants *find_command_variants(const char *word);

const keyword &keyword_at(int index);                  // 0..keyword_count-1
const command_variants &command_variants_at(int index); // 0..command_word_entry_count-1

} // namespace vtl
