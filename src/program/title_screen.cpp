// The title screen: loading the title world and its frame loop of one game
// cycle and one key per pass.
#include "program/title_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include "audio/audio.h"
#include "audio/speaker.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/player.h"
#include "input/input_state.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "program/source_reload.h"
#include "program/startup.h"
#include "robots/messages.h"
#include "ui/dialog.h"
#include "ui/error.h"
#include "ui/file_chooser.h"
#include "ui/help_viewer.h"
#include "world/world.h"
#include "engine/world_game.h"

namespace vtl {

namespace {

const char *const world_extensions[] = {".VTL", nullptr};
const char *const save_extensions[] = {".SAV", nullptr};

void clear_to_title_blank() {
    clear_text_screen(32, 7);
    restore_default_palette();
}

void play_board_music(world &w) {
    start_module(w.active_board->mod_name);
    copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
}

void restore_from_title(world &w) {
    show_pointer();
    char name[chooser_name_size] = "";
    if (choose_game_to_restore(&w, save_extensions, name, "Choose game to restore") == 0)
        enter_game_common(w, enter_restore, name);
}

void play_from_title(world &w) {
    if (!w.loaded) return;
    if (w.swap_only) {
        show_pointer();
        error("You can only play this game via a swap from another game", error_warning,
              choice_ok, 0x3101);
        return;
    }
    enter_game_common(w, enter_play, curr_file);
}

// Acts on one key; true when the user confirmed leaving.
bool title_key(world &w, int key, int &fade_in) {
    switch (key) {
    case 'h': show_help(help_title_screen); break;
    case 's':
    case key_f1 + 1:
        show_pointer();
        settings_dialog(w);
        break;
    case 'l':
    case key_f1 + 2:
        choose_title_world(w);
        fade_in = 1;
        break;
    case key_return:
        if (w.version > 0x0208 && counter_get(w, "ENTER_MENU", 0) == 0) break;
        show_main_menu();
        break;
    case key_escape:
        show_pointer();
        return confirm_box(&w, "Exit Vantorel - Are you sure?") == 0;
    // After a game, or a failed start, the screen is faded out: the next
    // cycle fades the title back in.
    case 'r':
    case key_f1 + 3:
        restore_from_title(w);
        fade_in = 1;
        break;
    case 'p':
    case key_f1 + 4:
        play_from_title(w);
        fade_in = 1;
        break;
    case key_f1 + 9: {
        char path[max_path];
        if (!quicksave_path(path, sizeof path) || !path_exists(path)) break;
        enter_game_common(w, enter_quickload, path);
        fade_in = 1;
        break;
    }
    default: break;
    }
    return false;
}

} // namespace

// Saves are created in capitals (saved.sav becomes SAVED.sav) and found
// without regard to case, so the quicksave name must be looked up the same way.
bool quicksave_path(char *out, size_t size) { return user_file_name(curr_sav, out, size); }

bool path_exists(const char *path) {
    struct stat st;
    if (!path || !path[0]) return false;
    if (::stat(path, &st) == 0) return true;
    char found[max_path];
    return resolve_path(path, found) == 0 && ::stat(found, &st) == 0;
}

void read_program_settings(world &w, const char *name) {
    char here[max_path];
    if (!::getcwd(here, sizeof here)) here[0] = 0;
    if (config_dir[0] && ::chdir(config_dir) != 0) return;
    config_read_file(w.config, name);
    if (here[0] && ::chdir(here) != 0) return;
}

int title_load_world(world &w, const char *path) {
    stop_module();
    clear_notes();
    clear_to_title_blank();
    note_source_loaded(path);
    if (world_start_game(w, path, nullptr) != 0) return 1;
    raise_builtin(w, 0, msg_justloaded);
    play_board_music(w);
    counter_set(w, "TIME", w.active_board->board_time_limit, 0);
    set_bottom_message(*w.active_board, "F1: Help   Enter: Menu   Ctrl-Alt-Enter: Fullscreen");
    if (!w.builtin_messages_on) w.active_board->message_timer = 0;
    return 0;
}

void choose_title_world(world &w) {
    show_pointer();
    char name[chooser_name_size] = "";
    if (choose_file_to_open(&w, world_extensions, name, "Load World", true) != 0) return;
    set_program_name(curr_file, name);
    title_load_world(w, curr_file);
}

void title_screen(world &w) {
    int fade_in = 1;
    clear_to_title_blank();
    read_program_settings(w, "title.cnf");
    // A world the run needs is loaded even when missing, so that the
    // failure is reported; a missing one then leaves the chooser open.
    bool present = path_exists(curr_file);
    if (present || load_failure_fails_run(curr_file)) {
        if (title_load_world(w, curr_file) != 0 && !present) choose_title_world(w);
    } else {
        choose_title_world(w);
    }
    for (;;) {
        if (source_changed(w, curr_file)) {
            title_load_world(w, curr_file);
            fade_in = 1;
        }
        if (fade_in) {
            set_pointer_x(320);
            set_pointer_y(175);
        }
        reserve_help_key(w.config);
        int key = 0;
        if (w.loaded && w.active_board) {
            if (game_cycle(w, 0, fade_in) != 0) {
                update_events();
                continue;
            }
        } else {
            // Without a world no cycle fades the screen in, and a faded
            // screen would hide the menus that still work.
            if (fade_in) fade_in_instant();
            fade_in = 0;
            update_events_paced();
            present_screen();
            // A key that came with the paced poll counts too, or half of
            // the keys pressed on an empty title screen would be lost.
            key = read_key(1);
        }
        if (key == 0) {
            update_events();
            key = read_key(1);
        }
        if (offer_help(help_title_screen)) {
            present_screen();
            continue;
        }
        if (key == 0) continue;
        bool leave = title_key(w, key, fade_in);
        present_screen();
        update_events();
        if (leave) break;
    }
    fade_out_gradual();
    clear_notes();
}

} // namespace vtl
