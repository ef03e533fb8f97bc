// Start-up in its fixed order, the title screen, and shutdown. The
// platform library starts once the settings are read, because a headless
// run must choose its video driver before the library starts.
#include "program/startup.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/config.h"
#include "platform/paths.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/version.h"
#include "program/script.h"
#include "program/title_screen.h"
#include "audio/audio.h"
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

void read_settings(config_record &settings, int argc, char **argv) {
    dir_part(resource_path(resource_config), config_dir, sizeof config_dir);
    change_dir(config_dir);
    config_defaults(settings);
    config_read_file(settings, resource_path(resource_config));
    config_read_args(settings, argc, argv);
    change_dir(startup_dir);
}

// A relative startup world missing from the working directory is looked
// for beside the program, where the bundled world is installed.
void find_startup_world() {
    if (curr_file[0] == 0 || curr_file[0] == '/' || path_exists(curr_file) || !config_dir[0])
        return;
    std::string beside = std::string(config_dir) + "/" + curr_file;
    if (path_exists(beside.c_str())) set_program_name(curr_file, beside.c_str());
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
    std::printf("usage: vantorel [KEY=VALUE ...]\n"
                "       vantorel --help | --version\n"
                "Plays the world named by the startup_file setting (hollows.vtl by default).\n"
                "Each KEY=VALUE is a setting, applied after config.txt beside the program;\n"
                "docs/settings.md describes every key. Examples:\n"
                "  vantorel startup_file=caves.vtl vtl_speed=2\n"
                "  vantorel headless=1 input_script=run.txt    a scripted run without a window\n");
    return true;
}

} // namespace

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
    set_program_name(curr_file, "HOLLOWS.VTL");
    set_program_name(curr_sav, "SAVED.SAV");
    input_reset(); // the settings' pad keys fill the input's pad maps
    read_settings(settings, argc, argv);
    build_builtin_index();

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
        set_program_name(curr_file, settings.startup_file);
        set_program_name(curr_sav, settings.save_file);
        game->speed = game->config_speed = settings.vtl_speed;
        find_startup_world();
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
