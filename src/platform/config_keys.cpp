// The settings key table: each key with the handler that parses its value
// into the settings record. Kept sorted in the order the wildcard compare
// searches it; our automation keys sit in a second table of their own.
#include <algorithm>
#include <iterator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/name_compare.h"
#include "platform/config.h"

namespace vtl {

namespace {

// The C library's decimal conversion: trailing text ignored, no digits is 0.
int32_t number(const char *text, const char **end = nullptr) {
    // strtol reports where it stopped through this pointer: on the first character it did not use,
    // or on the start of the text when there were no digits. read_pair and key_numbers go on
    // parsing from there.
    char *stop = nullptr;
    errno = 0;
    long v = std::strtol(text, &stop, 10);
    if (end) *end = stop;
    // Limits a value too big for the field instead of letting the cast wrap it: where long has 64
    // bits, "4294967296" is stored as 2147483647, not 0.
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// Takes the array itself, so that N is its real size; a pointer would not compile. A longer value
// is cut to N - 1 characters and still ends in a zero.
template <size_t N> void copy_text(char (&field)[N], const char *value) {
    std::snprintf(field, N, "%s", value);
}

// The position of the value in the list, case ignored, or -1. The callers store that position, so
// the order of the names they pass is part of the setting's meaning.
int choice_of(const char *value, std::initializer_list<const char *> names) {
    int i = 0;
    for (const char *name : names) {
        if (strcasecmp(value, name) == 0) return i;
        i++;
    }
    return -1;
}

// No range is applied: whatever number() yields is stored. A key given without "=" arrives with
// the value "1" from apply_clean, so a bare "fullscreen" turns that setting on.
#define INT_FIELD(fn, field)                                                                       \
    void fn(config_record &c, const char *, const char *v, const char *) { c.field = number(v); }
// Out-of-range numbers move to the nearest bound rather than being dropped: for the volumes, 1 to
// 8, "20" becomes 8 and "0" becomes 1. Text without digits counts as 0 and so also ends at the
// lower bound.
#define CLAMPED_FIELD(fn, field, lo, hi)                                                           \
    void fn(config_record &c, const char *, const char *v, const char *) {                         \
        c.field = std::clamp<int32_t>(number(v), lo, hi);                                          \
    }
// The field may be a nested member, as with automation.input_script below.
#define TEXT_FIELD(fn, field)                                                                      \
    void fn(config_record &c, const char *, const char *v, const char *) { copy_text(c.field, v); }

INT_FIELD(set_audio_buffer, audio_buffer)
INT_FIELD(set_audio_sample_rate, audio_sample_rate)
INT_FIELD(set_backup_count, backup_count)
INT_FIELD(set_backup_interval, backup_interval)
INT_FIELD(set_board_editor_hide_help, board_editor_hide_help)
INT_FIELD(set_color_coding_on, color_coding_on)
INT_FIELD(set_disassemble_extras, disassemble_extras)
INT_FIELD(set_editor_space_toggles, editor_space_toggles)
INT_FIELD(set_enable_oversampling, enable_oversampling)
INT_FIELD(set_enable_resizing, allow_resize)
INT_FIELD(set_force_bpp, force_bpp)
INT_FIELD(set_fullscreen, fullscreen)
INT_FIELD(set_gl_vsync, gl_vsync)
INT_FIELD(set_mask_midchars, mask_midchars)
INT_FIELD(set_music_on, music_on)
INT_FIELD(set_pc_speaker_on, pc_speaker_on)
INT_FIELD(set_robot_editor_hide_help, robot_editor_hide_help)
INT_FIELD(set_startup_editor, startup_editor)
CLAMPED_FIELD(set_music_volume, music_volume, 1, 8)
CLAMPED_FIELD(set_pc_speaker_volume, pc_speaker_volume, 1, 8)
CLAMPED_FIELD(set_sample_volume, sample_volume, 1, 8)
CLAMPED_FIELD(set_vtl_speed, vtl_speed, 1, 9)
TEXT_FIELD(set_backup_ext, backup_ext)
TEXT_FIELD(set_backup_name, backup_name)
TEXT_FIELD(set_gl_filter_method, gl_filter_method)
TEXT_FIELD(set_save_file, save_file)
TEXT_FIELD(set_startup_file, startup_file)
TEXT_FIELD(set_video_output, video_output)

void set_disassemble_base(config_record &c, const char *, const char *v, const char *) {
    // Any base but 10 and 16 leaves the current one in place.
    int32_t base = number(v);
    if (base == 10 || base == 16) c.disassemble_base = base;
}

// "W,H": the width ends at the first non-digit; the height starts one
// character after it.
void read_pair(const char *v, int32_t &w, int32_t &h) {
    // For "640,480" the first conversion stops at the comma and the second starts at "480". Any
    // single character can separate the two, so "640x480" reads the same.
    const char *end = v;
    w = number(v, &end);
    // The test keeps end + 1 from stepping past the terminating zero. A lone "640" therefore gives
    // a height of 0, not the height held before.
    h = *end ? number(end + 1) : 0;
}

// Serves both force_resolution and fullscreen_resolution, so whichever is read last decides.
void set_resolution(config_record &c, const char *, const char *v, const char *) {
    read_pair(v, c.resolution_width, c.resolution_height);
}

void set_window_resolution(config_record &c, const char *, const char *v, const char *) {
    read_pair(v, c.window_width, c.window_height);
}

void set_modplug_resample_mode(config_record &c, const char *, const char *v, const char *) {
    // The stored modes are none 0, linear 1, cubic 2 and fir 3. An unknown name keeps the current
    // mode.
    int mode = choice_of(v, {"none", "linear", "cubic", "fir"});
    if (mode >= 0) c.modplug_resample_mode = mode;
}

void set_resample_mode(config_record &c, const char *, const char *v, const char *) {
    // Shorter than the modplug list: "fir" is not found here and changes nothing.
    int mode = choice_of(v, {"none", "linear", "cubic"});
    if (mode >= 0) c.resample_mode = mode;
}

// Filled by the input layer; see set_config_input_receivers.
config_input_receivers input_receivers{};

void set_default_invalid_status(config_record &c, const char *, const char *v, const char *) {
    int status = choice_of(v, {"ignore", "delete", "comment"});
    // The record counts from 1 while choice_of counts from 0: "delete" is found at 1 and stored as
    // 2.
    if (status >= 0) c.default_invalid_status = status + 1;
}

void set_pause_on_unfocus_key(config_record &, const char *, const char *v, const char *) {
    if (input_receivers.set_pause_on_unfocus) input_receivers.set_pause_on_unfocus(number(v));
}

// Colour-coding keys write one byte each of color_codes, in key order.
void set_color_code(config_record &c, const char *key, const char *v, const char *) {
    // The position of a name here is its index in color_codes, so the order must not change. These
    // twelve reach entries 0 to 11 of the 17; the last five keep their defaults.
    static const char *const names[] = {"colors",     "commands", "conditions", "current_line",
                                        "directions", "equalities", "extras",   "immediates",
                                        "items",      "params",   "strings",    "things"};
    // key + 6 skips "ccode_". The cast keeps the low eight bits only, so 256 is stored as 0.
    for (int i = 0; i < 12; i++)
        if (strcasecmp(key + 6, names[i]) == 0) c.color_codes[i] = static_cast<uint8_t>(number(v));
}

void set_include(config_record &c, const char *, const char *v, const char *) {
    // The named file is read at once, in the middle of the file that includes it: its settings
    // override those above the include, and lines below the include override them in turn. The
    // depth, file and line limits of config_read_file carry over into this nested call.
    config_read_file(c, v);
}

void set_include_rest(config_record &c, const char *key, const char *, const char *) {
    // Settings files lose their white space before the key is looked up, so "include other.cfg"
    // arrives as the key "includeother.cfg", and the name starts after the seven letters of
    // "include".
    config_read_file(c, key + 7);
}

// The numbers in "joy<pad>axis<axis>" and "joy<pad>button<button>": the pad
// number starts after "joy", the other after the word that follows it.
void key_numbers(const char *key, size_t word_length, int &first, int &second) {
    // For "joy2button10" the first conversion gives 2 and stops at the "b"; stepping over the six
    // letters of "button" reaches "10". The step is not checked against the key's length, so
    // word_length must fit the pattern that matched: 4 for "axis", 6 for "button".
    const char *end = key + 3;
    first = number(key + 3, &end);
    second = number(end + word_length);
}

void set_joy_axis(config_record &, const char *key, const char *v, const char *) {
    int pad, axis, negative, positive;
    key_numbers(key, 4, pad, axis);
    // The blank in the format matches any amount of white space, even none, so "275,276" and "275,
    // 276" both work. With fewer than two numbers nothing is mapped.
    if (std::sscanf(v, "%d, %d", &negative, &positive) != 2) return;
    if (!input_receivers.map_pad_axis) return;
    // Keys count pads and axes from 1, the receiver from 0: "joy1axis2" maps pad 0, axis 1.
    // Numbers outside 1 to 16 go to the nearest end.
    input_receivers.map_pad_axis(std::clamp(pad, 1, 16) - 1, std::clamp(axis, 1, 16) - 1, negative, positive);
}

void set_joy_button(config_record &, const char *key, const char *v, const char *) {
    int pad, button;
    key_numbers(key, 6, pad, button);
    // Unlike the pad number, a button out of range is dropped, not clamped; clamping would
    // overwrite the mapping of button 1 or 256.
    if (button < 1 || button > 256) return;
    if (!input_receivers.map_pad_button) return;
    input_receivers.map_pad_button(std::clamp(pad, 1, 16) - 1, button - 1, number(v));
}

void set_macro(config_record &c, const char *key, const char *v, const char *continuation) {
    const char *name = key + 6;
    // Continuation lines decide which kind of macro this is. Without them only "macro_1" to
    // "macro_5" count, and "macro_3" fills macros[2]. With them even "macro_3" becomes an extended
    // macro, and the text after "=" is not used.
    if (!continuation) {
        if (name[0] >= '1' && name[0] <= '5' && name[1] == 0) copy_text(c.macros[name[0] - '1'], v);
        return;
    }
    if (!*name) return;
    auto &list = c.extended_macros;
    // The search must ignore case just as the list's order does. It yields either the macro of
    // that name or the place where a new one keeps the list sorted.
    auto at = std::lower_bound(list.begin(), list.end(), name, [](const extended_macro &m,
                                                                  const char *n) {
        return strcasecmp(m.name.c_str(), n) < 0;
    });
    // A repeated name replaces the text but keeps the spelling first seen, so names stay unique
    // apart from case.
    if (at != list.end() && strcasecmp(at->name.c_str(), name) == 0)
        at->text = continuation;
    else
        list.insert(at, extended_macro{name, continuation});
}

// A new key goes in its sorted place, and config_key_count in config.h rises with it; the build
// fails otherwise. Entries sharing a first letter must stand together, since search() treats them
// as one range.
constexpr config_key key_table[] = {
    {"audio_buffer", set_audio_buffer},
    {"audio_sample_rate", set_audio_sample_rate},
    {"backup_count", set_backup_count},
    {"backup_ext", set_backup_ext},
    {"backup_interval", set_backup_interval},
    {"backup_name", set_backup_name},
    {"board_editor_hide_help", set_board_editor_hide_help},
    {"ccode_colors", set_color_code},
    {"ccode_commands", set_color_code},
    {"ccode_conditions", set_color_code},
    {"ccode_current_line", set_color_code},
    {"ccode_directions", set_color_code},
    {"ccode_equalities", set_color_code},
    {"ccode_extras", set_color_code},
    {"ccode_immediates", set_color_code},
    {"ccode_items", set_color_code},
    {"ccode_params", set_color_code},
    {"ccode_strings", set_color_code},
    {"ccode_things", set_color_code},
    {"color_coding_on", set_color_coding_on},
    {"default_invalid_status", set_default_invalid_status},
    {"disassemble_base", set_disassemble_base},
    {"disassemble_extras", set_disassemble_extras},
    {"editor_space_toggles", set_editor_space_toggles},
    {"enable_oversampling", set_enable_oversampling},
    {"enable_resizing", set_enable_resizing},
    {"force_bpp", set_force_bpp},
    {"force_resolution", set_resolution},
    {"fullscreen", set_fullscreen},
    {"fullscreen_resolution", set_resolution},
    {"gl_filter_method", set_gl_filter_method},
    {"gl_vsync", set_gl_vsync},
    {"include", set_include},
    {"include*", set_include_rest},
    {"joy!axis!", set_joy_axis},
    {"joy!button!", set_joy_button},
    {"macro_*", set_macro},
    {"mask_midchars", set_mask_midchars},
    {"modplug_resample_mode", set_modplug_resample_mode},
    {"music_on", set_music_on},
    {"music_volume", set_music_volume},
    {"pause_on_unfocus", set_pause_on_unfocus_key},
    {"pc_speaker_on", set_pc_speaker_on},
    {"pc_speaker_volume", set_pc_speaker_volume},
    {"resample_mode", set_resample_mode},
    {"robot_editor_hide_help", set_robot_editor_hide_help},
    {"sample_volume", set_sample_volume},
    {"save_file", set_save_file},
    {"startup_editor", set_startup_editor},
    {"startup_file", set_startup_file},
    {"video_output", set_video_output},
    {"vtl_speed", set_vtl_speed},
    {"window_resolution", set_window_resolution},
};
static_assert(std::size(key_table) == config_key_count);

// Settings of our own for scripted, repeatable runs.
void set_headless(config_record &c, const char *, const char *v, const char *) {
    c.automation.headless = number(v);
}
void set_random_seed(config_record &c, const char *, const char *v, const char *) {
    // Read at 64 bits, because number() would cap the seed at 2147483647.
    c.automation.random_seed = std::strtoull(v, nullptr, 10);
}
TEXT_FIELD(set_input_script, automation.input_script)
void set_reload_on_change(config_record &c, const char *, const char *v, const char *) {
    // Stored as exactly 0 or 1, whatever number was given.
    c.automation.reload_on_change = number(v) != 0;
}
void set_reload_key(config_record &c, const char *, const char *v, const char *) {
    int32_t n = number(v);
    // 0 is refused here, so the reload key can be moved but not switched off.
    if (n >= 1 && n <= 12) c.automation.reload_key = n;
}
void set_record_key(config_record &c, const char *, const char *v, const char *) {
    int32_t n = number(v);
    // 0 is let through, since it means that no key records.
    if (n >= 0 && n <= 12) c.automation.record_key = n;
}
void set_record_limit(config_record &c, const char *, const char *v, const char *) {
    // Clamped, so a limit is in force whatever is given: "0" becomes 1 and "9999" becomes 4096.
    c.automation.record_limit = std::clamp<int32_t>(number(v), 1, 4096);
}
TEXT_FIELD(set_audio_capture, automation.audio_capture)
void set_help_key(config_record &c, const char *, const char *v, const char *) {
    int n = function_key_setting(v);
    // -1 marks a value that is no function key and leaves the current one; 0 is stored and gives
    // the key to the world.
    if (n >= 0) c.automation.help_key = n;
}

// Sorted by the same rule as the main table, but not counted in config_key_count.
constexpr config_key automation_table[] = {
    {"audio_capture", set_audio_capture},
    {"headless", set_headless},
    {"help_key", set_help_key},
    {"input_script", set_input_script},
    {"random_seed", set_random_seed},
    {"record_key", set_record_key},
    {"record_limit", set_record_limit},
    {"reload_key", set_reload_key},
    {"reload_on_change", set_reload_on_change},
};

template <size_t N> constexpr bool sorted(const config_key (&table)[N]) {
    // Each name must come strictly after the one before, so a duplicate fails as well as a
    // misplaced entry.
    for (size_t i = 1; i < N; i++)
        if (pattern_order(table[i - 1].name, table[i].name) >= 0) return false;
    return true;
}
static_assert(sorted(key_table), "the key table must stay sorted for its binary search");
static_assert(sorted(automation_table));

// Binary search within the entries that share the key's first letter, the
// first letter itself not compared again (as the counter table does).
template <size_t N> const config_key *search(const config_key (&table)[N], const char *key) {
    int first = -1, last = -1;
    // Setting this bit turns an ASCII capital into its small letter, so "Music_on" looks among the
    // "m" entries.
    int c = key[0] | 0x20;
    for (int i = 0; i < static_cast<int>(N); i++) {
        if ((table[i].name[0] | 0x20) != c) continue;
        if (first < 0) first = i;
        last = i;
    }
    // An empty key must stop here, as key + 1 below would point past its terminating zero.
    if (first < 0 || key[0] == 0) return nullptr;
    int lo = first, hi = last;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        // A positive result means the key sorts after the entry. For "music_on" the range is
        // entries 36 to 40: the middle, 38, is modplug_resample_mode, so lo becomes 39, which is
        // the match.
        int r = builtin_name_compare(key + 1, table[mid].name + 1);
        if (r > 0)
            lo = mid + 1;
        else if (r < 0)
            hi = mid - 1;
        else
            return &table[mid];
    }
    return nullptr;
}

} // namespace

std::span<const config_key> config_key_table() { return key_table; }
std::span<const config_key> automation_key_table() { return automation_table; }

// The main table comes first, so a wildcard there would win over an automation key it also
// matched. For a wildcard the entry's name is the pattern: "macro_3" yields "macro_*".
const config_key *find_config_key(const char *key) {
    if (const config_key *entry = search(key_table, key)) return entry;
    return search(automation_table, key);
}

void set_config_input_receivers(const config_input_receivers &receivers) {
    // Replaces all three receivers at once; one left null has its keys dropped. Pad settings read
    // before this call are not replayed, so connect the receivers before reading settings that
    // need them.
    input_receivers = receivers;
}

} // namespace vtl
