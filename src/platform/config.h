// The settings record, its built-in defaults and the settings-file and
// command-line readers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vtl {

// Extended macros belong to the robot editor, which this player lacks; the
// definition is kept as the raw continuation text.
struct extended_macro {
    std::string name;
    std::string text;
    bool operator==(const extended_macro &) const = default;
};

// Settings of our own for scripted, repeatable runs (headless tests and
// authors checking their worlds). Not part of any file format.
struct automation_settings {
    int32_t headless;
    uint64_t random_seed;
    char input_script[512];
    char audio_capture[512];
    // A world played from its text source: reload it when the source changes
    // (on the title screen), and the function key that reloads it in play.
    int32_t reload_on_change;
    int32_t reload_key; // 1..12 for F1..F12
    // Recording play as an animated picture: the function key that starts
    // and stops it (0: none, and the world sees the key) and the largest
    // file it may write, in MB.
    int32_t record_key;
    int32_t record_limit;
    // The function key that opens the help viewer; 0 leaves it to the world.
    int32_t help_key; // 0, or 1..12 for F1..F12
    bool operator==(const automation_settings &) const = default;
};

struct config_record {
    int32_t fullscreen;
    int32_t resolution_width, resolution_height;
    int32_t window_width, window_height;
    int32_t allow_resize;
    char video_output[16];
    int32_t force_bpp;
    char gl_filter_method[16];
    int32_t gl_vsync;
    int32_t audio_sample_rate;
    int32_t audio_buffer;
    int32_t enable_oversampling;
    int32_t resample_mode;
    int32_t modplug_resample_mode;
    int32_t music_volume;
    int32_t sample_volume;
    int32_t pc_speaker_volume;
    int32_t music_on;
    int32_t pc_speaker_on;
    char startup_file[256];
    char save_file[256];
    int32_t vtl_speed;
    int32_t startup_editor;
    int32_t editor_space_toggles;
    int32_t board_editor_hide_help;
    std::array<uint8_t, 17> color_codes;
    int32_t color_coding_on;
    int32_t disassemble_extras;
    int32_t disassemble_base;
    int32_t default_invalid_status;
    char macros[5][64];
    int32_t robot_editor_hide_help;
    int32_t backup_count;
    int32_t backup_interval;
    char backup_name[256];
    char backup_ext[256];
    std::vector<extended_macro> extended_macros; // sorted by name, case ignored
    int32_t mask_midchars;
    automation_settings automation;
    bool operator==(const config_record &) const = default;
};

// A handler parses the value text (and, for "macro_*", the continuation
// text or null) into the record. The key is passed because wildcard keys
// carry numbers.
using config_handler = void (*)(config_record &config, const char *key, const char *value,
                                const char *continuation);

struct config_key {
    const char *name;
    config_handler handler;
};

void config_defaults(config_record &config);
void config_read_file(config_record &config, const char *path);
// Applies the command line. An argument without "=" that is no key names
// the world to play (startup_file). Arguments naming no key, and values a
// key does not accept, are reported on the error stream. Returns the table
// names of the keys the command line set, "startup_file" for a world named.
std::vector<std::string> config_read_args(config_record &config, int argc,
                                          const char *const *argv);
// What a key (by its table name) accepts, when the value is not among it;
// empty for a value it takes, and for keys of free text.
std::string config_value_problem(const char *key, const char *value);
bool config_key_has_value_rule(const char *key);
// A function-key setting: 1..12 for "F1".."F12" (or "1".."12"), 0 for an
// empty value or 0 (no key), -1 for anything else.
int function_key_setting(const char *value);
// Applies one "key=value" text as a command-line argument would be; false
// when it names no known key (nothing is changed then).
bool config_apply_setting(config_record &config, const char *setting);
const config_key *find_config_key(const char *key);
// The key table in its search order, and the automation keys beside it.
std::span<const config_key> config_key_table();
std::span<const config_key> automation_key_table();

// The pad keys ("joy<pad>axis<axis>", "joy<pad>button<button>") and
// "pause_on_unfocus" set the input layer's state, which sits above the
// settings: the input layer connects its receivers here (input_reset does).
// Until then those keys are read and dropped.
struct config_input_receivers {
    void (*map_pad_axis)(int pad, int axis, int negative_key, int positive_key);
    void (*map_pad_button)(int pad, int button, int key);
    void (*set_pause_on_unfocus)(int flag);
};
void set_config_input_receivers(const config_input_receivers &receivers);

// Number of keys in the settings table proper (our automation keys aside).
constexpr int config_key_count = 53;

} // namespace vtl
