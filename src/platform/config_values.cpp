// What each setting accepts as its value, for the command line's warnings:
// a settings file keeps its silent rules, but a value the user has just
// typed that the key cannot take is named, with what it can.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "platform/config.h"

namespace vtl {

namespace {

// Judges a typed setting value against a constant table and returns either an empty string, for no
// complaint, or a phrase saying what the key takes. The key is looked up first, and the kind in
// its row then picks the check. Numeric checks share one strict parser, while a lenient reading of
// the same text supplies the "it counts as" part of the phrase. A key without a row also gives an
// empty string, so a caller must ask separately whether the key has a rule.
enum class value_kind { text, number, flag, range, base, pair, axis_pair, choice, seed, function_key };

struct value_rule {
    const char *key; // the table's name of the key
    value_kind kind;
    // Read for the range kind alone, both ends included; other rows leave them 0.
    int lo = 0, hi = 0;            // a range's limits
    // A choice row must set this, since it is turned into a std::string without a null check. Use
    // single spaces: a double one would make an empty word that an empty value matches.
    const char *choices = nullptr; // the words of a choice, space separated
};

constexpr value_rule rules[] = {
    {"audio_buffer", value_kind::number},
    {"audio_sample_rate", value_kind::number},
    {"backup_count", value_kind::number},
    {"backup_ext", value_kind::text},
    {"backup_interval", value_kind::number},
    {"backup_name", value_kind::text},
    {"board_editor_hide_help", value_kind::flag},
    {"ccode_colors", value_kind::number},
    {"ccode_commands", value_kind::number},
    {"ccode_conditions", value_kind::number},
    {"ccode_current_line", value_kind::number},
    {"ccode_directions", value_kind::number},
    {"ccode_equalities", value_kind::number},
    {"ccode_extras", value_kind::number},
    {"ccode_immediates", value_kind::number},
    {"ccode_items", value_kind::number},
    {"ccode_params", value_kind::number},
    {"ccode_strings", value_kind::number},
    {"ccode_things", value_kind::number},
    {"color_coding_on", value_kind::flag},
    {"default_invalid_status", value_kind::choice, 0, 0, "ignore delete comment"},
    {"disassemble_base", value_kind::base},
    {"disassemble_extras", value_kind::flag},
    {"editor_space_toggles", value_kind::flag},
    {"enable_oversampling", value_kind::flag},
    {"enable_resizing", value_kind::flag},
    {"force_bpp", value_kind::number},
    {"force_resolution", value_kind::pair},
    {"fullscreen", value_kind::flag},
    {"fullscreen_resolution", value_kind::pair},
    {"gl_filter_method", value_kind::text},
    {"gl_vsync", value_kind::flag},
    {"include", value_kind::text},
    {"include*", value_kind::text},
    {"joy!axis!", value_kind::axis_pair},
    {"joy!button!", value_kind::number},
    {"macro_*", value_kind::text},
    {"mask_midchars", value_kind::flag},
    {"modplug_resample_mode", value_kind::choice, 0, 0, "none linear cubic fir"},
    {"music_on", value_kind::flag},
    {"music_volume", value_kind::range, 1, 8},
    {"pause_on_unfocus", value_kind::flag},
    {"pc_speaker_on", value_kind::flag},
    {"pc_speaker_volume", value_kind::range, 1, 8},
    {"resample_mode", value_kind::choice, 0, 0, "none linear cubic"},
    {"robot_editor_hide_help", value_kind::flag},
    {"sample_volume", value_kind::range, 1, 8},
    {"save_file", value_kind::text},
    {"startup_editor", value_kind::flag},
    {"startup_file", value_kind::text},
    {"video_output", value_kind::text},
    {"vtl_speed", value_kind::range, 1, 9},
    {"window_resolution", value_kind::pair},
    {"audio_capture", value_kind::text},
    {"headless", value_kind::flag},
    {"help_key", value_kind::function_key},
    {"input_script", value_kind::text},
    {"random_seed", value_kind::seed},
    {"record_key", value_kind::range, 0, 12},
    {"record_limit", value_kind::range, 1, 4096},
    {"reload_key", value_kind::range, 1, 12},
    {"reload_on_change", value_kind::flag},
};

// A whole decimal number, and nothing else; its value clamped to int.
bool whole_number(const char *text, long &out, const char **end = nullptr) {
    char *stop = nullptr;
    long v = std::strtol(text, &stop, 10);
    // No digits were consumed, as with an empty text or "abc"; out is left untouched.
    if (stop == text) return false;
    if (end) *end = stop;
    // An overflowing strtol returns the limit of long, so huge input ends at INT_MAX or INT_MIN
    // rather than wrapping.
    out = std::clamp<long>(v, INT_MIN, INT_MAX);
    // A caller that passes end judges the trailing text itself; otherwise "12x" fails here, though
    // out already holds 12.
    return end || *stop == 0;
}

// The number the reader takes from a text: trailing text ignored, none 0.
long read_as(const char *text) {
    long v = 0;
    const char *end;
    // Passing end is what lets "12abc" read as 12 instead of failing.
    return whole_number(text, v, &end) ? v : 0;
}

// Joins the words for a message: "none linear cubic" has two spaces, so count is 3, and the result
// is "none, linear or cubic".
std::string listed(const char *words) {
    std::string out, all = words;
    size_t count = std::count(all.begin(), all.end(), ' ') + 1, i = 0;
    for (size_t start = 0; start <= all.size(); i++) {
        size_t gap = all.find(' ', start);
        if (gap == std::string::npos) gap = all.size();
        if (i > 0) out += i + 1 == count ? " or " : ", ";
        out += all.substr(start, gap - start);
        // After the last word this is size + 1, which ends the loop.
        start = gap + 1;
    }
    return out;
}

bool is_choice(const char *value, const char *words) {
    std::string all = words;
    for (size_t start = 0; start <= all.size();) {
        size_t gap = all.find(' ', start);
        if (gap == std::string::npos) gap = all.size();
        // Compares one whole word at a time without regard to case, so "LINEAR" matches but "lin"
        // does not.
        if (strcasecmp(all.substr(start, gap - start).c_str(), value) == 0) return true;
        start = gap + 1;
    }
    return false;
}

// "W,H" as the reader takes it: two numbers joined by one character.
bool pair_of_numbers(const char *value) {
    long w, h;
    const char *end;
    // The terminator check must come before end + 1 is used below, or "640" would be read past its
    // end.
    if (!whole_number(value, w, &end) || *end == 0) return false;
    return whole_number(end + 1, h) && w > 0 && h > 0;
}

// Patterns are compared literally here: "joy!axis!" is found only under that spelling, not as
// "joy1axis2". The scan is linear, so lookup does not depend on row order.
const value_rule *rule_of(const char *key) {
    for (const auto &r : rules)
        if (std::strcmp(r.key, key) == 0) return &r;
    return nullptr;
}

} // namespace

// Gives 1 to 12 for a key, 0 for none and -1 for a value that is refused.
int function_key_setting(const char *value) {
    if (!value) return -1;
    const char *digits = (value[0] | 0x20) == 'f' ? value + 1 : value;
    // An empty value means none, but a lone "F" goes on and fails for want of digits.
    if (digits == value && value[0] == 0) return 0;
    long v = 0;
    if (!whole_number(digits, v) || digits[0] == '-' || digits[0] == '+') return -1;
    // "0" means none, while "F0" falls through to the range test and is refused.
    if (v == 0 && digits == value) return 0;
    return v >= 1 && v <= 12 ? static_cast<int>(v) : -1;
}

bool config_key_has_value_rule(const char *key) { return rule_of(key) != nullptr; }

std::string config_value_problem(const char *key, const char *value) {
    const value_rule *r = rule_of(key);
    if (!r) return {};
    long v = 0;
    // Runs for every kind, text included, so value must not be null once the key has a rule.
    std::string read = std::to_string(read_as(value));
    switch (r->kind) {
    case value_kind::text: return {};
    case value_kind::number:
        if (whole_number(value, v)) return {};
        return "a whole number; it counts as " + read;
    case value_kind::flag:
        if (whole_number(value, v)) return {};
        return "0 (off) or 1 (on); it counts as " + read;
    case value_kind::range:
        if (whole_number(value, v) && v >= r->lo && v <= r->hi) return {};
        // The reported number is clamped to the limits: with 1 to 8, "12" counts as 8 and "abc",
        // read as 0, counts as 1.
        return std::to_string(r->lo) + " to " + std::to_string(r->hi) + "; it counts as " +
               std::to_string(std::clamp<long>(read_as(value), r->lo, r->hi));
    case value_kind::base:
        if (whole_number(value, v) && (v == 10 || v == 16)) return {};
        return "10 or 16; the setting is left as it was";
    case value_kind::pair:
        if (pair_of_numbers(value)) return {};
        return "WIDTH,HEIGHT, two whole numbers above 0";
    case value_kind::axis_pair: {
        int a, b;
        char rest;
        // The extra %c detects trailing text: "273,274" converts two items, "273,274x" three. The
        // space in the format also lets "273, 274" through.
        if (std::sscanf(value, "%d, %d%c", &a, &b, &rest) == 2) return {};
        return "two key codes, as in 273,274";
    }
    case value_kind::choice:
        if (is_choice(value, r->choices)) return {};
        return listed(r->choices) + "; the setting is left as it was";
    case value_kind::function_key:
        if (function_key_setting(value) >= 0) return {};
        return "F1 to F12 (or 1 to 12), or nothing for none; the setting is left as it was";
    case value_kind::seed: {
        char *stop = nullptr;
        std::strtoull(value, &stop, 10);
        // strtoull accepts a leading minus and wraps the result, so the sign is tested separately.
        if (stop != value && *stop == 0 && value[0] != '-') return {};
        return "a whole number of 0 or more";
    }
    }
    return {};
}

} // namespace vtl
