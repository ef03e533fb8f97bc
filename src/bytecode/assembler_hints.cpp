// Assembler messages for authors: what the word that did not fit is not,
// and the nearest word that would have fitted.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "bytecode/assembler.h"
#include "bytecode/command_table.h"
#include "bytecode/keywords.h"

namespace vtl {

namespace {

std::string lower(const std::string &text) {
    std::string out = text;
    for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits between two words, a swap of neighbours counting as one, since
// that is the typist's most common slip.
int edit_distance(const std::string &a, const std::string &b) {
    size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; i++) d[i][0] = int(i);
    for (size_t j = 0; j <= m; j++) d[0][j] = int(j);
    for (size_t i = 1; i <= n; i++)
        for (size_t j = 1; j <= m; j++) {
            int change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// The closest candidate close enough to be a slip of the pen: about one
// edit in three letters. Ties go to a word with the same first letter,
// then to the first one offered.
struct nearest_word {
    explicit nearest_word(std::string word) : given(std::move(word)) {}
    std::string given;
    std::string best;
    int best_distance = 0;
    bool best_same_start = false;

    void offer(const char *candidate) {
        if (!candidate || !*candidate || given.empty()) return;
        std::string word = candidate;
        int d = edit_distance(given, lower(word));
        int allowed = std::max(1, (int(given.size()) + 1) / 3);
        if (d == 0 || d > allowed || d >= int(given.size())) return;
        bool same_start = word[0] == given[0];
        if (best.empty() || d < best_distance || (d == best_distance && same_start && !best_same_start)) {
            best = word;
            best_distance = d;
            best_same_start = same_start;
        }
    }
    std::string hint() const { return best.empty() ? "" : "; did you mean '" + best + "'?"; }
};

// "a number", "a direction or a string", "'with'".
std::string wanted_text(uint32_t accepted) {
    if (is_command_word_type(accepted)) return "'" + std::string(command_word_text(command_word_of(accepted))) + "'";
    static constexpr struct {
        uint32_t bits;
        const char *text;
    } kinds[] = {
        {type_imm | 0x0002, "a number"},  {type_char, "a character"},   {type_color, "a colour (cXY)"},
        {type_dir, "a direction"},        {type_thing, "a thing"},      {type_param, "a parameter (pXX)"},
        {type_str, "a string"},           {type_equ, "a comparison"},   {type_cond, "a condition"},
        {type_item, "an item"},
    };
    std::vector<std::string> parts;
    for (const auto &kind : kinds)
        if (accepted & kind.bits) parts.push_back(kind.text);
    std::string out;
    for (size_t i = 0; i < parts.size(); i++) {
        if (i > 0) out += i + 1 == parts.size() ? " or " : ", ";
        out += parts[i];
    }
    return out.empty() ? "what fits here" : out;
}

// The words that would have been taken where the type is wanted.
void offer_words_of(uint32_t accepted, nearest_word &nearest) {
    if (is_command_word_type(accepted)) {
        nearest.offer(command_word_text(command_word_of(accepted)));
        return;
    }
    for (int i = 0; i < keyword_count; i++) {
        const keyword &k = keyword_at(i);
        if (k.kind == kind_extra || k.kind == kind_command_word) continue;
        if (!(accepted & (1u << k.kind))) continue;
        if (k.kind == kind_dir && k.value >= 16) continue; // modifiers, not directions
        nearest.offer(k.word);
    }
}

} // namespace

void explain_mismatch(const parsed_line &line, const command_mismatch &mismatch, std::string &message) {
    if (mismatch.unknown_command) {
        nearest_word nearest{lower(line.word)};
        for (int i = 0; i < command_word_entry_count; i++) nearest.offer(command_variants_at(i).word);
        message += nearest.hint();
        return;
    }
    // An unknown word where variants wanted required words is most likely
    // a slip of one of them ("lockplayer atack"), even when the checker
    // speaks of the count or of one variant's word only.
    int w = mismatch.word_argument;
    bool about_word = w >= 0 && w < int(line.args.size()) && line.args[size_t(w)].type == type_undef &&
                      (mismatch.argument < 0 ||
                       (mismatch.argument == w && is_command_word_type(mismatch.accepted)));
    int a = about_word ? mismatch.word_argument : mismatch.argument;
    if (a < 0 || a >= int(line.written.size()) || line.written[size_t(a)].empty()) return;
    const std::string &written = line.written[size_t(a)];
    bool quoted = written[0] == '"' || written[0] == '\'';
    nearest_word nearest{quoted ? "" : lower(written)};
    std::string wanted;
    if (about_word) {
        for (size_t i = 0; i < mismatch.words.size(); i++) {
            offer_words_of(mismatch.words[i], nearest);
            if (i > 0) wanted += i + 1 == mismatch.words.size() ? " or " : ", ";
            wanted += wanted_text(mismatch.words[i]);
        }
    } else {
        offer_words_of(mismatch.accepted, nearest);
        wanted = wanted_text(mismatch.accepted);
    }
    message = "a" + std::to_string(a + 1) + ": " + (quoted ? written : "'" + written + "'") + " is not " + wanted +
              nearest.hint();
}

} // namespace vtl
