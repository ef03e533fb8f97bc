// Word tables of the argument codes.
#include "bytecode/codes.h"

namespace vtl {

namespace {

// Turns the numeric codes of robot arguments into words through constant tables. The public
// functions all pass their code to one range-checked lookup, which gives null outside the table. A
// code is the index into its table, so each list must follow its enum's order; the static_asserts
// catch a wrong length but not swapped words.
constexpr const char *direction_words[] = {
    "IDLE", "NORTH", "SOUTH", "EAST", "WEST", "RANDNS", "RANDEW", "RANDNE",
    "RANDNB", "SEEK", "RANDANY", "BENEATH", "ANYDIR", "FLOW", "NODIR", "RANDB",
};
static_assert(sizeof(direction_words) / sizeof(direction_words[0]) == 16);

constexpr const char *comparison_texts[] = {"=", "<", ">", ">=", "<=", "!="};
static_assert(sizeof(comparison_texts) / sizeof(comparison_texts[0]) == comparison_count);

constexpr const char *condition_words[] = {
    "walking", "swimming", "firewalking", "touching", "blocked", "aligned",
    "alignedns", "alignedew", "lastshot", "lasttouch", "rightpressed", "leftpressed",
    "uppressed", "downpressed", "spacepressed", "delpressed", "musicon", "pcsfxon",
};
static_assert(sizeof(condition_words) / sizeof(condition_words[0]) == condition_count);

constexpr const char *item_words[] = {"GEMS", "AMMOS", "TIME", "SCORE", "HEALTHS",
                                      "LIVES", "LOBOMBS", "HIBOMBS", "COINS"};
static_assert(sizeof(item_words) / sizeof(item_words[0]) == item_count);

// Parts from item_words at two codes: 1 is AMMOS there but AMMO here, and 4 is HEALTHS there but
// HEALTH here.
constexpr const char *item_counters[] = {"GEMS", "AMMO", "TIME", "SCORE", "HEALTH",
                                         "LIVES", "LOBOMBS", "HIBOMBS", "COINS"};
static_assert(sizeof(item_counters) / sizeof(item_counters[0]) == item_count);

template <int N> const char *pick(const char *const (&table)[N], int code) {
    return code >= 0 && code < N ? table[code] : nullptr;
}

} // namespace

// Modifier bits must be masked off first: 0x21 is 33, past the 16 words, and gives null, while
// 0x21 & direction_base_mask is 1, "NORTH".
const char *direction_word(int base) { return pick(direction_words, base); }
const char *comparison_text(int code) { return pick(comparison_texts, code); }
const char *condition_word(int code) { return pick(condition_words, code); }
const char *item_word(int code) { return pick(item_words, code); }
const char *item_counter(int code) { return pick(item_counters, code); }

} // namespace vtl
