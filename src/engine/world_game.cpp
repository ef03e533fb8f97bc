// Starting a game, restoring and saving games and swapping worlds: the
// world files' reader and writer with what a loaded world does to the
// running program. The reader replaces the world only after the whole file
// has been checked, so these keep the game in progress when it is refused.
#include "engine/world_game.h"

#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "display/screen_mode.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "engine/world_effects.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "platform/paths.h"
#include "platform/report.h"

namespace vtl {

namespace {

void close_robot_files(world &w) {
    if (w.read_file) std::fclose(w.read_file);
    if (w.write_file) std::fclose(w.write_file);
    w.read_file = w.write_file = nullptr;
}

// Where the player's own default character set lies, for sources that name
// none.
std::string resource_dir() {
    const char *chr = resource_path(resource_default_chr);
    std::string p = chr ? chr : "";
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

} // namespace

int world_build_source(const char *path, std::vector<uint8_t> &bytes, std::string &message) {
    text_options options;
    options.resource_dir = resource_dir();
    return build_world_bytes(path, options, bytes, message);
}

int world_start_game(world &w, const char *path, int *faded) {
    // A text source is built before anything is cleared, so that a source
    // with a mistake leaves the world that was there.
    std::string source = world_source_file(path);
    std::vector<uint8_t> built;
    if (!source.empty()) {
        std::string message;
        if (world_build_source(path, built, message) != 0) {
            std::fprintf(stderr, "vantorel: %s\n", message.c_str());
            report_error("Error building world from its source", error_error, choice_ok, 0);
            return 1;
        }
    }
    if (w.loaded) {
        stop_module();
        world_clear_boards(w);
        world_clear_state(w);
    }
    select_screen_mode(0);
    reset_svtl_palette();
    set_all_intensities(100);
    // The world's directory is the source's own: its sounds and saves lie there.
    const char *name = source.empty() ? path : source.c_str();
    int result = source.empty() ? world_load(&w, path, 0, nullptr)
                                : world_load_memory(&w, built.data(), built.size(), name, 0, nullptr);
    if (result == 0) world_take_effect(w, name, 0, load_options{});

    w.sprite_list.assign(sprite_total, sprite{});
    w.sprite_count = sprite_total;
    w.spr_clist.assign(sprite_total, 0);
    w.active_sprite = 0;
    // The drawing order and the last collision test are the sprites' too:
    // a new game must not draw in the order an earlier one chose.
    w.sprites_on = w.sprite_y_order = w.spr_collisions = 0;

    struct start_counter {
        const char *name;
        int32_t value;
    };
    const start_counter counters[] = {
        {"LIVES", w.initial_lives}, {"HEALTH", w.initial_health}, {"INVINCO", 0},   {"GEMS", 0},
        {"HIBOMBS", 0},             {"LOBOMBS", 0},               {"COINS", 0},     {"TIME", 0},
        {"ENTER_MENU", 1},          {"HELP_MENU", 1},             {"F2_MENU", 1},   {"LOAD_MENU", 1},
    };
    for (const start_counter &c : counters) counter_set(w, c.name, c.value, 0);
    install_counter_hooks(w);

    w.circle_divisions = 360;
    w.vlayer_height = 128;
    w.divider = 10000;
    w.multiplier = 10000;
    w.vlayer_width = 256;
    w.builtin_messages_on = 1;
    w.vlayer_size = 32768;
    w.vlayer_chars.assign(w.vlayer_size, 32);
    w.vlayer_colors.assign(w.vlayer_size, 7);

    std::memset(w.keys, 127, sizeof w.keys);
    w.message_edges = 1;
    w.playing_mod[0] = 0;
    w.score = 0;
    w.blind_time = w.firewalk_time = w.freeze_time = w.slow_time = w.wind_time = 0;
    for (int i = 0; i < 8; i++) w.saved_x[i] = w.saved_y[i] = 0;
    w.saved_player_color = 27;
    w.player_under_color = 7;
    w.commands = 40;
    w.saved_board[0] = w.saved_board[1] = 0;
    w.restart_x = w.restart_y = 0;
    w.player_under_id = w.player_under_param = 0;

    reset_scroll_colors(w);
    w.scroll_flash_color = 15;
    w.speed = w.config_speed;
    w.speed_locked = 0;
    w.transfer_kind = 0;
    if (faded) *faded = 0;
    close_robot_files(w);
    return result;
}

int world_restore_game(world &w, const char *path, int *faded) {
    if (world_load(nullptr, path, 1, nullptr) != 0) return 1;
    if (world_load(&w, path, 1, faded) != 0) return 1;
    world_take_effect(w, path, 1, load_options{});
    stop_module(); // the caller starts the restored board's music
    // What the state clear of a restore resets and a save does not carry.
    w.game_over = 0;
    w.bomb_strength = 1;
    // The save has no room for a speed a robot set; going back to the
    // settings' speed makes a restore the same wherever it is made from.
    w.speed = w.config_speed;
    w.speed_locked = 0;
    return 0;
}

int world_resume_game(world &w, const char *path, int *faded) {
    // The path may live in a buffer that the restore rewrites.
    char chosen[file_name_buffer_size];
    copy_field(chosen, sizeof chosen, path);
    if (world_restore_game(w, chosen, faded) != 0 || !w.active_board) return 1;
    start_module(w.active_board->mod_name);
    copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
    locate_player(w);
    robot_calls().raise_builtin(w, 0, msg_justloaded);
    return 0;
}

int world_swap(world &w, const char *path) {
    if (world_load(nullptr, path, 0, nullptr) != 0) return 1;
    load_options options;
    options.place_player = false; // the start board is not yet the active one
    if (world_load(&w, path, 0, nullptr, options) != 0) return 1;
    world_take_effect(w, path, 0, options);
    close_robot_files(w);
    stop_module();
    int start = w.start_board;
    if (start < 0 || start >= w.board_count) start = 0;
    w.active_board_id = start;
    w.active_board = w.boards[start];
    return 0;
}

int world_save_game(world &w, const char *path, int faded) {
    world_capture_graphics(w);
    return world_save(w, path, 1, faded);
}

} // namespace vtl
