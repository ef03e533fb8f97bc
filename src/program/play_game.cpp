// The play loop: one game cycle per pass, then the menu keys of a game
// (menu, settings, save and restore, quicksave and quickload, the bomb
// switch, quitting).
#include "program/title_screen.h"

#include <cstring>

#include "audio/audio.h"
#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "engine/world_game.h"
#include "input/event_pump.h"
#include "input/input_state.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "program/recording.h"
#include "program/source_reload.h"
#include "program/startup.h"
#include "robots/messages.h"
#include "things/things.h"
#include "ui/dialog.h"
#include "ui/file_chooser.h"
#include "ui/help_viewer.h"
#include "ui/screen_stack.h"
#include "world/world.h"
#include "world/world_file.h"

namespace vtl {

namespace {

constexpr int play_help_context = 91;
constexpr int bomb_switch_effect = 35;
const char *const save_extensions[] = {".SAV", nullptr};

// What a key asks of the loop after its action.
enum class after_key { go_on, quit, restore_failed };

// Turns the player's board cell into a screen cell by taking away the view's origin and adding the
// viewport's offset: with player_x 50, ox 40 and view_x 3 the pointer goes to column 13. The board
// is dereferenced unchecked, so play_game tests active_board first.
void warp_pointer_to_player(const world &w) {
    const board &b = *w.active_board;
    int ox, oy;
    view_origin(w, ox, oy);
    warp_pointer_to_cell(w.player_x - ox + b.view_x, w.player_y - oy + b.view_y);
}

// Builds "KEY" plus the typed character, so code 65 sends "KEYA". Codes outside 1..255 send
// nothing, since the label has one byte for the character. play_game calls this before play_key,
// so the message goes out ahead of the key's own action.
void send_key_label(world &w) {
    int text = read_key(2);
    if (text <= 0 || text > 255) return;
    char label[5] = {'K', 'E', 'Y', static_cast<char>(text), 0};
    message_all(w, label);
}

void switch_bombs(world &w) {
    if (w.game_over) return;
    // Flips between 0 and 1 before the board is consulted: where attacks or bombing are barred the
    // strength still changes, and only the sound and message are left out.
    w.bomb_strength = 1 - w.bomb_strength;
    board &b = *w.active_board;
    if (b.no_attack != 0 || !b.bombing_allowed) return;
    play_effect(bomb_switch_effect);
    show_message(w, w.bomb_strength ? "You switch to high strength bombs."
                                    : "You switch to low strength bombs.");
}

void save_game(world &w, bool ask) {
    if (!saving_allowed(w)) return;
    if (ask) {
        char name[chooser_name_size];
        // The chooser edits a copy, so cancelling leaves curr_sav as it was.
        copy_field(name, sizeof name, curr_sav);
        show_pointer();
        if (choose_game_to_save(&w, save_extensions, name, "Save game") != 0) return;
        add_extension(name, sizeof name, ".sav");
        set_program_name(curr_sav, name);
    }
    char path[max_path];
    if (!quicksave_path(path, sizeof path)) return;
    // The fade state is stored with the game; restore_game inverts it into fade_in, so a game
    // saved faded out comes back with fade_in 0.
    world_save_game(w, path, is_faded() ? 1 : 0);
}

// 0 restored, 1 failed (the game is over then).
int restore_game(world &w, const char *file, bool remember, int &fade_in) {
    char chosen[file_name_buffer_size];
    copy_field(chosen, sizeof chosen, file);
    int faded = 0;
    // A failure returns before curr_sav and fade_in are touched.
    if (world_resume_game(w, chosen, &faded) != 0) return 1;
    if (remember) set_program_name(curr_sav, chosen);
    fade_in = faded ? 0 : 1;
    return 0;
}

after_key play_key(world &w, int key, int &fade_in) {
    switch (key) {
    case key_return: {
        // Read before the message goes out, so nothing the message sets off can change the
        // decision for this key press.
        int32_t menu = counter_get(w, "ENTER_MENU", 0);
        message_all(w, "KeyEnter");
        if (menu != 0 || w.version <= 0x0208) show_game_menu(w);
        break;
    }
    case key_escape:
        show_pointer();
        // Zero is the answer that confirms quitting.
        if (confirm_box(&w, "Quit playing- Are you sure?") == 0) return after_key::quit;
        break;
    case key_insert:
    case key_f1 + 4: switch_bombs(w); break;
    case key_f1 + 1:
        if (w.version <= 0x0208 || counter_get(w, "F2_MENU", 0) != 0 || !w.loaded) {
            show_pointer();
            settings_dialog(w);
        }
        break;
    case key_f1 + 2: save_game(w, true); break;
    case key_f1 + 3: {
        // Worlds after version 0x0251 must set LOAD_MENU to allow restoring; older ones always
        // can.
        if (w.version > 0x0251 && counter_get(w, "LOAD_MENU", 0) == 0) break;
        show_pointer();
        char name[chooser_name_size] = "";
        if (choose_game_to_restore(&w, save_extensions, name, "Choose game to restore") != 0)
            break;
        if (restore_game(w, name, true, fade_in) != 0) return after_key::restore_failed;
        break;
    }
    case key_f1 + 8: save_game(w, false); break;
    case key_f1 + 9: {
        char path[max_path];
        // A missing quicksave is ignored here, because a failed restore_game would end play.
        if (!quicksave_path(path, sizeof path) || !path_exists(path)) break;
        if (restore_game(w, path, false, fade_in) != 0) return after_key::restore_failed;
        break;
    }
    default: break;
    }
    return after_key::go_on;
}

// The keys go back to the world and a recording ends with play.
void leave_play() {
    // With no world given, the recording is finished without a message.
    stop_recording(nullptr);
    reserve_key(0);
    reserve_key(0, reserved_record);
    pop_context();
    fade_out_gradual();
}

} // namespace

// Rule 0 allows saving anywhere, rule 2 only while the player stands on a sensor, and any other
// rule forbids it.
bool saving_allowed(const world &w) {
    const board *b = w.active_board;
    if (w.game_over || !b) return false;
    if (b->saving_rule == 0) return true;
    if (b->saving_rule != 2) return false;
    // Keeps the index below inside the plane, which is stored row by row: at width 100, cell (5,
    // 2) is entry 205.
    if (w.player_x < 0 || w.player_y < 0 || w.player_x >= b->width || w.player_y >= b->height)
        return false;
    return b->under_id_plane[w.player_x + w.player_y * b->width] == thing_sensor;
}

void play_game(world &w, int fade_in) {
    push_context(play_help_context);
    reserve_reload_key(w, curr_file);
    reserve_record_key(w);
    for (;;) {
        if (!w.active_board) break;
        warp_pointer_to_player(w);
        reserve_help_key(w.config);
        bool transferred = game_cycle(w, 1, fade_in) != 0;
        // Comes before the transfer test, so a cycle that ends in a transfer is recorded too.
        record_cycle(w);
        update_events();
        take_record_key(w);
        if (transferred) continue;
        if (take_reserved_key()) {
            reload_in_play(w, curr_file);
            continue;
        }
        if (offer_help(help_play_screen)) continue;
        int key = read_key(1);
        if (key != 0) {
            send_key_label(w);
            after_key next = play_key(w, key, fade_in);
            // Leaves through the shared exit below, which, unlike quitting, does not clear the
            // notes.
            if (next == after_key::restore_failed) break;
            if (next == after_key::quit) {
                leave_play();
                clear_notes();
                return;
            }
        }
    }
    leave_play();
}

} // namespace vtl
