// The built-in default settings and the readers of settings files and
// command-line arguments. The key table and its handlers live in
// config_keys.cpp.
#include "platform/config.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bounded_read.h"
#include "platform/paths.h"

namespace vtl {

namespace {

constexpr int line_limit = 255;         // a line holds at most 254 characters
constexpr int continuation_limit = 254; // the rest of a continuation line, at most 253
constexpr int max_include_depth = 16;
// Files read by one outermost read, includes counted: a file that includes
// itself (or others) many times would otherwise multiply to no end within
// the depth limit.
constexpr int max_included_files = 256;
// Physical lines read by one outermost read, continuations included: far
// beyond any real settings file, it ends a file that never ends (a sparse
// giant, a system pseudo-file) before its continuation text fills memory.
constexpr long max_settings_lines = 1L << 20;
long lines_left = 0;

config_record make_defaults() {
    config_record c{};
    c.fullscreen = 0;
    c.resolution_width = 640;
    c.resolution_height = 480;
    c.window_width = 640;
    c.window_height = 350;
    c.allow_resize = 0;
    std::strcpy(c.video_output, "gp2x");
    c.force_bpp = 32;
    std::strcpy(c.gl_filter_method, "linear");
    c.gl_vsync = 0;
    c.audio_sample_rate = 44100;
    c.audio_buffer = 128;
    c.enable_oversampling = 0;
    c.resample_mode = 1;
    c.modplug_resample_mode = 1;
    c.music_volume = 8;
    c.sample_volume = 8;
    c.pc_speaker_volume = 8;
    c.music_on = 1;
    c.pc_speaker_on = 1;
    std::strcpy(c.startup_file, "hollows.vtl");
    std::strcpy(c.save_file, "saved.sav");
    c.vtl_speed = 4;
    c.color_codes = {11, 10, 10, 14, 255, 3, 11, 2, 14, 0, 15, 11, 7, 15, 1, 2, 3};
    c.color_coding_on = 1;
    c.disassemble_extras = 1;
    c.disassemble_base = 10;
    c.default_invalid_status = 1;
    const char *macros[5] = {"char ", "color ", "goto ", "send ", ": playershot^"};
    for (int i = 0; i < 5; i++) std::strcpy(c.macros[i], macros[i]);
    c.backup_count = 3;
    c.backup_interval = 60;
    std::strcpy(c.backup_name, "backup");
    std::strcpy(c.backup_ext, ".vtl");
    c.mask_midchars = 1;
    c.automation.reload_key = 8;
    c.automation.record_key = 6;
    c.automation.record_limit = 64;
    c.automation.help_key = 1;
    return c;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// Turns the raw text of one setting into "key=value" form: white space
// dropped (file lines only) and backslash + s made a space.
std::string clean_setting(const char *raw, bool drop_space) {
    std::string out;
    for (const char *p = raw; *p; p++) {
        if (drop_space && is_space(*p)) continue;
        if (p[0] == '\\' && p[1] == 's') {
            out += ' ';
            p++;
            continue;
        }
        out += *p;
    }
    return out;
}

// False when the key is empty or not one of the table's.
bool apply_clean(config_record &config, const std::string &text, const char *continuation) {
    std::string key = text, value = "1";
    size_t eq = text.find('=');
    if (eq != std::string::npos) {
        key = text.substr(0, eq);
        value = text.substr(eq + 1);
    }
    if (key.empty()) return false;
    const config_key *entry = find_config_key(key.c_str());
    if (!entry) return false;
    entry->handler(config, key.c_str(), value.c_str(), continuation);
    return true;
}

void strip_line_end(char *line) {
    for (int i = 0; i < 2; i++) {
        size_t n = std::strlen(line);
        if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[n - 1] = 0;
    }
}

// Reads one physical line of at most size - 1 characters and removes its
// line end. False at the end of the file. A longer line is read to its end
// and reported in too_long, so that its tail is never taken for a line of
// its own.
bool read_bounded_line(char *buffer, int size, FILE *file, bool &too_long) {
    too_long = false;
    if (!std::fgets(buffer, size, file)) return false;
    size_t n = std::strlen(buffer);
    if (n + 1 == static_cast<size_t>(size) && buffer[n - 1] != '\n') {
        // Full: whole only if the line end (or the file's end) comes next.
        int c = std::fgetc(file);
        if (c == '\r') {
            int d = std::fgetc(file);
            if (d != '\n' && d != EOF) std::ungetc(d, file);
        } else if (c != '\n' && c != EOF) {
            while (c != '\n' && c != EOF) c = std::fgetc(file);
            too_long = true;
        }
    }
    strip_line_end(buffer);
    return true;
}

// Gathers the lines that start with a space or tab after a setting.
bool read_continuations(FILE *file, std::string &out) {
    bool any = false;
    while (lines_left > 0) {
        int c = std::fgetc(file);
        if (c != ' ' && c != '\t') {
            if (c != EOF) std::ungetc(c, file);
            return any;
        }
        char rest[continuation_limit];
        bool too_long = false;
        if (!read_bounded_line(rest, sizeof rest, file, too_long)) rest[0] = 0;
        lines_left--;
        if (too_long) continue; // left out whole, like an over-long line
        out += rest;
        out += '\n';
        any = true;
    }
    return any;
}

// Settings come only from plain files: a device or a pipe named by an
// include could block the open or never end.
FILE *open_settings(const char *path) { return open_regular_file(path, "rb"); }

} // namespace

void config_defaults(config_record &config) {
    static const config_record defaults = make_defaults();
    config = defaults;
}

void config_read_file(config_record &config, const char *path) {
    // Files that include each other would otherwise recurse without end.
    static int depth = 0;
    static int files_read = 0;
    if (depth == 0) {
        files_read = 0;
        lines_left = max_settings_lines;
    }
    if (depth >= max_include_depth || files_read >= max_included_files) return;
    FILE *file = open_settings(path);
    if (!file) return;
    depth++;
    files_read++;
    char line[line_limit];
    bool too_long = false;
    while (lines_left > 0 && read_bounded_line(line, sizeof line, file, too_long)) {
        lines_left--;
        // A line over the limit is ignored whole, however it begins.
        if (too_long || line[0] == '#') continue;
        std::string text = clean_setting(line, true);
        size_t eq = text.find('=');
        if ((eq == std::string::npos ? text.size() : eq) == 0) continue;
        std::string continuation;
        continuation.reserve(512);
        bool has_more = read_continuations(file, continuation);
        apply_clean(config, text, has_more ? continuation.c_str() : nullptr);
    }
    std::fclose(file);
    depth--;
}

bool config_apply_setting(config_record &config, const char *setting) {
    char arg[256];
    std::snprintf(arg, sizeof arg, "%s", setting);
    return apply_clean(config, clean_setting(arg, false), nullptr);
}

namespace {

void report_unknown(const char *arg) {
    std::string key(arg, std::strcspn(arg, "="));
    if (arg[0] == '-')
        std::fprintf(stderr, "vantorel: '%s' is not an option; it is ignored (see vantorel --help)\n", arg);
    else
        std::fprintf(stderr,
                     "vantorel: '%s' is not a setting; '%s' is ignored (see vantorel --help)\n",
                     key.c_str(), arg);
}

// The table name of the key an applied argument set; the value is checked
// against what that key accepts.
std::string check_applied(const char *arg) {
    char copy[256];
    std::snprintf(copy, sizeof copy, "%s", arg);
    std::string text = clean_setting(copy, false);
    size_t eq = text.find('=');
    std::string key = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "1" : text.substr(eq + 1);
    const config_key *entry = find_config_key(key.c_str());
    if (!entry) return key;
    std::string problem = config_value_problem(entry->name, value.c_str());
    if (!problem.empty())
        std::fprintf(stderr, "vantorel: %s=%s: %s takes %s\n", key.c_str(), value.c_str(),
                     key.c_str(), problem.c_str());
    return entry->name;
}

} // namespace

std::vector<std::string> config_read_args(config_record &config, int argc,
                                          const char *const *argv) {
    std::vector<std::string> given;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // Unlike a settings file, the command line says what it did not
        // understand: a misspelt key there is a typing mistake of the user's
        // own that would otherwise start the wrong run without a word. The
        // run goes on, as with any ignored setting.
        if (config_apply_setting(config, arg)) {
            given.push_back(check_applied(arg));
            continue;
        }
        // A bare word that is no key is the world to play, as with
        // "vantorel caves.vtl".
        if (arg[0] && arg[0] != '-' && !std::strchr(arg, '=')) {
            std::snprintf(config.startup_file, sizeof config.startup_file, "%s", arg);
            given.push_back("startup_file");
            continue;
        }
        report_unknown(arg);
    }
    return given;
}

} // namespace vtl
