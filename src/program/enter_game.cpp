// Entering a game from the title screen (playing the title world, restoring
// a saved game, quickloading), and bringing the title world back after it.
#include "program/title_screen.h"

#include <string_view>

#include "audio/audio.h"
#include "audio/speaker.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/movement.h"
#include "program/source_reload.h"
#include "program/startup.h"
#include "robots/messages.h"
#include "world/world.h"
#include "engine/world_game.h"

namespace vtl {

namespace {

// Carries a title-screen choice through loading, play and the return to the title world. One of
// two loaders prepares the world and reports failure with a nonzero result, which ends the attempt
// before play and without reloading the title. After success the time counter, player position and
// restart point are set, in that order, and the play loop runs until the game ends. The title
// world is then loaded again from curr_file.
void clear_to_blank() {
    clear_text_screen(32, 7);
    restore_default_palette();
}

void play_board_music(world &w) {
    start_module(w.active_board->mod_name);
    copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
}

// 0 when a game is ready to play.
int start_new_game(world &w) {
    char noted_mod[playing_mod_size];
    copy_field(noted_mod, sizeof noted_mod, w.playing_mod);
    note_source_loaded(curr_file);
    if (world_start_game(w, curr_file, nullptr) != 0 || !w.active_board) {
        stop_module();
        clear_text_screen(32, 7);
        return 1;
    }
    int start = w.start_board;
    if (start != w.active_board_id && start >= 0 && start < w.board_count &&
        start < static_cast<int>(w.boards.size()) && w.boards[start]) {
        w.active_board_id = start;
        w.active_board = w.boards[start];
    }
    raise_builtin(w, 0, msg_justentered);
    raise_builtin(w, 0, msg_justloaded);
    const char *mod = w.active_board->mod_name;
    if (std::string_view(mod) != "*" && std::string_view(mod) != noted_mod) start_module(mod);
    copy_field(w.playing_mod, sizeof w.playing_mod, mod);
    return 0;
}

// The restore every way into a saved game shares; only a restore through
// the chooser names the quicksave file after it.
int restore_game(world &w, enter_kind kind, const char *file, int &faded) {
    if (world_resume_game(w, file, &faded) != 0) {
        fade_out_gradual();
        return 1;
    }
    if (kind == enter_restore) set_program_name(curr_sav, file);
    return 0;
}

void reload_title_world(world &w) {
    if (!path_exists(curr_file)) {
        stop_module();
        world_clear_boards(w);
        return;
    }
    note_source_loaded(curr_file);
    if (world_start_game(w, curr_file, nullptr) != 0 || !w.active_board) return;
    play_board_music(w);
    counter_set(w, "TIME", w.active_board->board_time_limit, 0);
}

} // namespace

void enter_game_common(world &w, enter_kind kind, const char *file) {
    // The name may live in a buffer that loading rewrites.
    char chosen[file_name_buffer_size];
    copy_field(chosen, sizeof chosen, file);
    if (kind == enter_quickload) show_pointer();
    if (kind == enter_play)
        clear_to_blank();
    else
        clear_notes();
    read_program_settings(w, "game.cnf");
    int faded = 0;
    int failed = kind == enter_play ? start_new_game(w) : restore_game(w, kind, chosen, faded);
    if (failed) return;
    // A restored game keeps the time left and the restart position it was
    // saved with, as a quickload in play does: only a new game sets them.
    if (kind == enter_play) {
        counter_set(w, "TIME", w.active_board->board_time_limit, 0);
        clear_notes();
        locate_player(w);
        w.restart_x = w.player_x;
        w.restart_y = w.player_y;
    }
    fade_out_gradual();
    play_game(w, faded ? 0 : 1);

    stop_module();
    clear_to_blank();
    fade_in_instant();
    reload_title_world(w);
    fade_out_gradual();
}

} // namespace vtl
