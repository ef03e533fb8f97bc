// Start-up in its fixed order, the title screen, and shutdown. The
// platform library starts once the settings are read, because a headless
// run must choose its video driver before the library starts.
#include "program/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/config.h"
#include "platform/paths.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/report.h"
#include "platform/user_files.h"
#include "platform/version.h"
#include "program/script.h"
#include "program/source_reload.h"
#include "program/title_screen.h"
#include "audio/audio.h"
#include "audio/capture.h"
#include "counters/builtin_counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "input/input_state.h"
#include "robots/messages.h"
#include "ui/error.h"
#include "world/world.h"

namespace vtl {

char startup_dir[512];
char config_dir[512];
char curr_sav[512];

void set_program_name(char (&field)[512], const char *name) {
    std::snprintf(field, sizeof field, "%s", name);
}

namespace {


void change_dir(const char *dir) {
    if (dir[0] && ::chdir(dir) != 0) std::fprintf(stderr, "vantorel: cannot enter %s\n", dir);
}

// The user's own settings file, read in its directory so that its
// includes are found beside it.
void read_user_settings(config_record &settings) {
    char dir[512];
    if (!user_config_dir(dir, sizeof dir)) return;
    std::string file = std::string(dir) + "/config.txt";
    if (!path_exists(file.c_str())) return;
    change_dir(dir);
    config_read_file(settings, file.c_str());
}

// The keys the command line set.
std::vector<std::string> read_settings(config_record &settings, int argc, char **argv) {
    dir_part(resource_path(resource_config), config_dir, sizeof config_dir);
    change_dir(config_dir);
    config_defaults(settings);
    config_read_file(settings, resource_path(resource_config));
    read_user_settings(settings);
    std::vector<std::string> given = config_read_args(settings, argc, argv);
    change_dir(startup_dir);
    return given;
}

bool given(const std::vector<std::string> &keys, const char *key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Where the player plays from, and what a failed load of which world means.
bool headless_run = false;
char named_world[512]; // the world the command line named, made absolute

void make_absolute(char *field, size_t size) {
    if (field[0]) absolute_name(field, field, size);
}

// Names the user typed mean what they meant where they were typed: the
// working directory changes to each world's, so the world and save names
// are made absolute now. (The script and the sound capture are opened
// before any world loads; the script makes its dump names absolute.) A
// relative startup world missing here is looked for beside the program,
// where the bundled world is installed. The built-in save name stays
// relative: a quicksave is written beside the world played.
void settle_user_names(config_record &settings, const std::vector<std::string> &keys) {
    set_program_name(curr_file, settings.startup_file);
    if (curr_file[0] && curr_file[0] != '/' && !path_exists(curr_file) && config_dir[0]) {
        std::string beside = std::string(config_dir) + "/" + curr_file;
        if (path_exists(beside.c_str())) set_program_name(curr_file, beside.c_str());
    }
    make_absolute(curr_file, sizeof curr_file);
    set_program_name(curr_sav, settings.save_file);
    config_record defaults;
    config_defaults(defaults);
    if (given(keys, "save_file") || std::strcmp(settings.save_file, defaults.save_file) != 0)
        make_absolute(curr_sav, sizeof curr_sav);
    named_world[0] = 0;
    if (given(keys, "startup_file")) set_program_name(named_world, curr_file);
}

// Runs after the audio's own quit hook has finished the capture.
void report_capture_failure() {
    int error_number = capture_write_error();
    if (!error_number || !game) return;
    std::fprintf(stderr, "vantorel: cannot write the sound capture %s: %s\n",
                 game->config.automation.audio_capture, capture_error_text(error_number).c_str());
    platform_note_failure(1);
}

void note_file_failure(const char *path) {
    if (load_failure_fails_run(path)) platform_note_failure(1);
}

// "--help" and "--version" as the only argument are answered before
// anything starts; true when the run ends there.
bool answer_question(int argc, char **argv) {
    if (argc != 2) return false;
    std::string arg = argv[1];
    if (arg == "--version") {
        std::printf("vantorel %s (%s)\n", program_version, program_version_date);
        return true;
    }
    if (arg != "--help" && arg != "-h") return false;
    std::printf("usage: vantorel [WORLD.vtl] [KEY=VALUE ...]\n"
                "       vantorel --help | --version\n"
                "Plays WORLD.vtl, or the world named by the startup_file setting (hollows.vtl\n"
                "by default). A word without '=' that is no setting key names the world.\n"
                "Each KEY=VALUE is a setting, applied after config.txt beside the program\n"
                "(installed: PREFIX/share/vantorel) and ~/.config/vantorel/config.txt;\n"
                "docs/settings.md describes every key. Examples:\n"
                "  vantorel caves.vtl vtl_speed=2\n"
                "  vantorel headless=1 input_script=run.txt    a scripted run without a window\n");
    return true;
}

} // namespace

bool load_failure_fails_run(const char *path) {
    return headless_run || (path && named_world[0] && std::strcmp(path, named_world) == 0);
}

int run_program(int argc, char **argv) {
    if (answer_question(argc, argv)) return 0;
    if (!::getcwd(startup_dir, sizeof startup_dir)) startup_dir[0] = 0;
    set_error_reporter(error); // reports from below the ui show the box
    if (locate_resources(argc > 0 ? argv[0] : "") != 0) {
        free_resources();
        // Nothing started; on a desktop the status tells the caller so.
        platform_quit(1);
    }
    // The one world record of the run, owned here from start to end. It is
    // reached from a global because a quit from inside any loop (the error
    // box's Exit, a script's end) ends the process from there.
    game = new world;
    world_init(*game);
    config_record &settings = game->config;
    input_reset(); // the settings' pad keys fill the input's pad maps
    std::vector<std::string> keys = read_settings(settings, argc, argv);
    headless_run = settings.automation.headless != 0;
    settle_user_names(settings, keys);
    set_file_failure_listener(note_file_failure);
    build_builtin_index();

    // A text source that does not build ends the run before anything opens,
    // with the toolkit's message, so an author sees the mistake at once.
    if (!check_startup_source(curr_file)) {
        world_shutdown(*game);
        delete game;
        game = nullptr;
        free_resources();
        return 1;
    }

    if (settings.automation.input_script[0]) {
        std::string message;
        if (!script_load(settings.automation.input_script, message)) {
            std::fprintf(stderr, "vantorel: %s\n", message.c_str());
            world_shutdown(*game);
            delete game;
            game = nullptr;
            free_resources();
            return 2;
        }
    } else if (settings.automation.headless) {
        script_start({}); // nothing to play: the run ends at the first poll
    }
    if (settings.automation.random_seed) random_set_seed(settings.automation.random_seed);

    platform_init(settings);
    platform_on_quit(report_capture_failure); // before start_audio adds its own
    install_platform_input_services(display_input_services());
    install_robots();
    open_joysticks();
    set_pointer_size(8, 14);
    bool video_started = start_video(settings);
    if (video_started) {
        start_audio(settings);
        set_pointer_cell(39, 12);
        set_cursor_shape(cursor_hidden);
        reset_scroll_colors(*game);
        game->speed = game->config_speed = settings.vtl_speed;
        title_screen(*game);
        fade_out_gradual();
    } else {
        // The title screen never ran: the caller must not take that for a
        // normal end.
        std::fputs("vantorel: the video mode could not be set\n", stderr);
    }
    stop_module();
    world_shutdown(*game); // clears the boards and state of a loaded world too
    delete game;
    game = nullptr;
    free_resources();
    platform_quit(video_started ? 0 : 1);
}

} // namespace vtl
