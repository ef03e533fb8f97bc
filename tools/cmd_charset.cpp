// "vtl charset": shows a character-set file as a sheet of its 256 glyphs,
// written as a screenshot or shown in a window until a key is pressed.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "display/charset.h"
#include "display/display_startup.h"
#include "display/dumps.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "input/input_state.h"
#include "vtl_commands.h"

namespace vtl {

namespace {

constexpr const char *usage =
    "usage: vtl charset FILE.chr [-o SHEET.png] [--window [--timeout MS]] [--video gp2x|desktop]\n"
    "                   [--device FRAME.png]\n";

// Finding the resources moves the working directory: names given relative
// to where the tool started are made absolute first.
std::string absolute(const char *name) {
    if (name[0] == '/') return name;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return name;
    return std::string(cwd) + "/" + name;
}

void draw_sheet(const char *name) {
    clear_text_screen(0, 0x00);
    fill_cells(80, 0, 0, ' ', 0x1F, ui_char_offset, ui_color_offset);
    std::string title = std::string("Character set ") + name;
    if (title.size() > 78) title = "..." + title.substr(title.size() - 75);
    draw_text_line_ui(title.c_str(), 1, 0, 0x1F, false);
    const char *hex = "0123456789ABCDEF";
    for (int i = 0; i < 16; i++) {
        char digit[2] = {hex[i], 0};
        draw_text_ui(digit, 6 + 3 * i, 2, 0x0B, false);
        draw_text_ui(digit, 2, 4 + i, 0x0B, false);
        draw_text_ui("x", 3, 4 + i, 0x03, false);
        for (int j = 0; j < 16; j++) draw_cell(i * 16 + j, 0x0F, 6 + 3 * j, 4 + i, 0, 0);
    }
    // The same sheet with or without a window, so that both can be compared.
    draw_text_ui("Glyph number = row * 16 + column.", 1, 22, 0x07, false);
}

// A character set is whole glyphs of 14 bytes, at most 256 of them (a full
// set is 3584 bytes); anything else is refused with the reason. False, with
// the message given, when the file is not one.
bool is_charset_file(const char *name, const std::string &path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "vtl charset: %s: %s\n", name, std::strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vtl charset: %s: is a directory\n", name);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "vtl charset: %s: not a plain file\n", name);
        return false;
    }
    long long size = st.st_size;
    if (size == 0 || size % glyph_height != 0 || size > charset_bytes) {
        std::fprintf(stderr,
                     "vtl charset: %s: not a character set: %lld bytes (a character set is whole "
                     "glyphs of 14 bytes, 3584 bytes for all 256)\n",
                     name, size);
        return false;
    }
    return true;
}

} // namespace

int tool_charset(int argc, char **argv) {
    const char *input = nullptr, *output = nullptr, *device = nullptr, *video = "desktop";
    bool window = false;
    long timeout_ms = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--video") == 0 && i + 1 < argc) {
            video = argv[++i];
        } else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
            device = argv[++i];
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            char *end = nullptr;
            timeout_ms = std::strtol(argv[++i], &end, 10);
            if (*end || timeout_ms < 0) {
                std::fputs(usage, stderr);
                return 2;
            }
        } else if (!input && argv[i][0] != '-') {
            input = argv[i];
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (!input || (!output && !window && !device)) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string in_path = absolute(input), out_path = output ? absolute(output) : "";
    std::string device_path = device ? absolute(device) : "";
    if (!is_charset_file(input, in_path)) return 2;
    if (locate_resources("") != 0) return 2; // beside this executable

    config_record config;
    config_defaults(config);
    std::snprintf(config.video_output, sizeof config.video_output, "%s", video);
    // A device frame without a window is drawn on the dummy driver.
    config.automation.headless = window ? 0 : 1;
    bool use_video = window || device;
    if (use_video) {
        platform_init(config);
        install_platform_input_services(display_input_services());
        if (!start_video(config)) {
            std::fputs("vtl charset: no video output could be opened\n", stderr);
            return 1;
        }
    } else {
        load_display_resources();
    }
    // A part set shows its own glyphs only, the rest blank.
    const uint8_t blank[charset_bytes] = {};
    set_game_charset(blank);
    if (load_charset_part(in_path.c_str(), 0) <= 0) {
        std::fprintf(stderr, "vtl charset: %s: cannot be read: %s\n", input, std::strerror(errno));
        if (use_video) platform_quit(2);
        return 2;
    }
    set_cursor_shape(cursor_hidden);
    set_faded(true);
    fade_in_instant();
    draw_sheet(input);
    int status = 0;
    if (window) {
        present_screen();
        uint32_t start = ticks_ms();
        for (;;) {
            update_events();
            present_screen();
            if (input_state.key_this_update) break;
            if (timeout_ms && ticks_ms() - start >= static_cast<uint32_t>(timeout_ms)) break;
            sleep_ms(30);
        }
    }
    if (output && write_screenshot(out_path.c_str()) != 0) {
        std::fprintf(stderr, "vtl charset: cannot write %s\n", output);
        status = 1;
    }
    if (device) {
        present_screen();
        if (write_framebuffer_png(device_path.c_str()) != 0) {
            std::fprintf(stderr, "vtl charset: cannot write %s\n", device);
            status = 1;
        }
    }
    if (use_video) platform_quit(status);
    return status;
}

} // namespace vtl
