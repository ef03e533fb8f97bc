// The in-memory world: boards with their planes, robots, scrolls, sensors,
// sprites, and the one world record that holds every piece of game state.
// The operations that create, empty and tidy these records live here too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/config.h"

namespace vtl {

// Limits of the data model; several are dictated by byte-sized file fields.
constexpr int max_boards = 255;
constexpr int no_board = 255;
constexpr int respawn_stay = 254;
constexpr int max_board_objects = 255; // robots, scrolls and sensors per board
constexpr int max_program_size = 65535;
constexpr int max_dimension = 65535;
// Cells of one board, and of all boards of a world together: far beyond
// any world an author makes, they keep what one file can make the player
// hold in memory (eight planes of a byte a cell) within reach of a handheld.
constexpr size_t max_board_cells = size_t(1) << 24;
constexpr size_t max_world_cells = size_t(1) << 25;
constexpr int sprite_total = 256;
constexpr int sfx_total = 50;
constexpr int sfx_slot = 69; // 68 characters plus the NUL
constexpr int local_counter_total = 32;

constexpr int world_name_size = 25;
constexpr int board_name_size = 25;
constexpr int robot_name_size = 15;
constexpr int mod_name_size = 14;
constexpr int line_text_size = 81;
constexpr int status_counter_total = 6;
constexpr int status_counter_size = 15;
constexpr int playing_mod_size = 256;
constexpr int file_name_buffer_size = 512;

constexpr int world_charset_bytes = 3584;
constexpr int thing_chars_size = 323;
constexpr int bullet_hue_total = 3;
constexpr int thing_total = 128;
constexpr int world_palette_bytes = 16 * 3;

// One cached label of a robot program; built from the program's label
// commands by the robot-message code.
struct label_entry {
    const char *name;          // points into the program bytes
    int32_t position;          // command after the label, 0 at the end
    int32_t zapped;            // 1 for a disabled label
    int32_t command_position;  // the label command itself
};

struct counter;

// What the interpreter remembers of one argument of a robot's program, so
// that a loop naming the same counters and labels over and over neither
// scans their texts nor looks their names up each time. Kept by the robot
// code; dropped (robot_forget_arguments) whenever the program or its labels
// change: label_scan, zapping, restoring, emptying the robot.
struct argument_memo {
    int32_t position = -1; // the argument's offset in the program; -1 unused
    int32_t version = 0;   // the world's version when made
    uint8_t kind = 0;      // what the argument was used as (the robot code's codes)
    uint8_t plain = 0;     // the text needs no interpolation
    uint8_t named = 0;     // a counter name for the named operations only
                           // (a built-in counter or a string takes it)
    int8_t local = -1;     // ... and of those, the robot's local counter slot
    int32_t target = -1;   // a label: where it leads (label_lookup's result)
    uint32_t epoch = 0;    // a counter: the world's counter_epoch when looked up
    int32_t count = -1;    // ... and its counter_count then, when it was absent
    counter *found = nullptr; // a counter: the list's counter of that name
};

// What the interpreter's walk over one command of a robot's program found,
// so that a loop walks each command once: where its encoded arguments
// start, its number and where the next command starts. Only well-formed
// commands are kept. Dropped with the argument memos.
constexpr int decoded_argument_total = 17; // the most encoded arguments a command has
struct decoded_command {
    int32_t position = -1; // the command's offset in the program; -1 unused
    int32_t size = -1;     // the program's size when it was walked; -1 not yet
    int32_t next = 0;      // the next command's offset
    uint8_t number = 0;    // the command's number
    uint8_t count = 0;     // its encoded arguments
    uint16_t arguments[decoded_argument_total] = {};
};

struct robot {
    int32_t program_size;
    std::vector<uint8_t> program;
    char name[robot_name_size];
    uint8_t glyph;
    int32_t program_line;
    int32_t line_position;
    int32_t cycle;
    int32_t cycles_waited;
    uint8_t bullet_kind;
    uint8_t locked;
    uint8_t lava_walker;
    int32_t walk_direction;
    int32_t touched_from;
    int32_t shot_from;
    int32_t pos_x, pos_y;
    uint8_t run_state;
    uint8_t in_use;
    int32_t loops;
    int32_t label_count;
    std::vector<label_entry> labels;
    int32_t stack_capacity;
    int32_t stack_depth;
    std::vector<int32_t> stack;
    int32_t local_counters[local_counter_total];
    // Run time only, never stored: see argument_memo and decoded_command.
    // Empty until used.
    std::vector<argument_memo> argument_memos;
    std::vector<decoded_command> decoded_commands;
};

struct scroll {
    int32_t line_count;
    std::vector<uint8_t> text;
    int32_t text_size;
    uint8_t in_use;
};

struct sensor {
    char name[robot_name_size];
    uint8_t glyph;
    char target_robot[robot_name_size];
    uint8_t in_use;
};

struct sprite {
    int32_t x, y;
    int32_t ref_x, ref_y;
    uint8_t color;
    uint8_t flags;
    uint8_t width, height;
    int8_t col_x, col_y;
    uint8_t col_width, col_height;
};

struct board {
    char name[board_name_size];
    int32_t width, height;
    int32_t overlay_mode;
    std::vector<uint8_t> id_plane, color_plane, param_plane;
    std::vector<uint8_t> under_id_plane, under_color_plane, under_param_plane;
    std::vector<uint8_t> overlay_char_plane, overlay_color_plane; // empty without overlay
    char mod_name[mod_name_size];
    int32_t view_x, view_y;
    int32_t view_width, view_height;
    int32_t shooting_allowed, bombing_allowed;
    int32_t fire_burns_brown, fire_burns_space, fire_burns_fakes, fire_burns_trees;
    int32_t explosion_leaves;
    int32_t saving_rule;
    int32_t forest_turns_to;
    int32_t bombs_collectable;
    int32_t fire_burns_forever;
    int32_t exits[4]; // north, south, east, west
    int32_t restart_when_hurt;
    int32_t board_time_limit;
    int32_t last_key_pressed;
    int32_t input_number;
    int32_t input_length;
    char input_text[line_text_size];
    int32_t player_dirs;
    char bottom_message[line_text_size];
    int32_t message_timer;
    int32_t lazer_wall_start;
    int32_t message_row, message_column;
    int32_t view_scroll_x, view_scroll_y;
    int32_t view_lock_x, view_lock_y;
    int32_t no_move_ns, no_move_ew, no_attack;
    int32_t mod_volume, mod_volume_step, mod_volume_target;

    // Tables numbered from 1. robots[0] is the world's global robot and is
    // not owned; every other non-null slot is owned by the board.
    int32_t robot_count;
    int32_t named_robot_count;
    int32_t robot_capacity;
    std::vector<robot *> robots;
    std::vector<robot *> robots_by_name; // used robots sorted by name, not owned
    int32_t scroll_count, scroll_capacity;
    std::vector<scroll *> scrolls; // slot 0 unused
    int32_t sensor_count, sensor_capacity;
    std::vector<sensor *> sensors; // slot 0 unused
};

// A counter of the world (its store and hooks belong to the counter code).
struct world;
struct counter;
using counter_hook = int32_t (*)(world &w, counter &c, const char *name, int32_t value,
                                 int robot_id);
struct counter {
    int32_t value;
    counter_hook set_hook;
    counter_hook dec_hook;
    char *name; // owned, NUL-terminated
};

struct string_var {
    uint32_t length;
    uint32_t capacity;
    uint8_t *value; // owned
    char *name;     // owned, NUL-terminated
};

// A recent counter-name lookup, kept by the counter store so that robots
// naming the same counters over and over do not search for them each time.
// A use checks that the list still holds the same counter at that index, so
// an entry gone stale by insertions only costs a search; whatever frees
// counters clears all entries (world_clear_state and the reader do).
struct counter_lookup {
    char name[24];       // the exact name looked up; "" for an unused entry
    const void *builtin; // its built-in counter entry, when builtin_known
    int32_t builtin_known;
    int32_t index;       // where in counter_list it was last found, -1 unknown
    const counter *found; // the counter found there
};
constexpr int counter_lookup_total = 32;

// What a robot's command replaced, in `world_reloaded`: another world (its
// music and the load messages follow at the end of the cycle), or a saved
// game, which was resumed in full when it was loaded and is only told at
// the end of the cycle that the board was entered.
constexpr int32_t reloaded_world = 1;
constexpr int32_t reloaded_game = 2;

// The display's tables as world files and saved games carry them. Reading a
// file fills them and writing one writes them; the engine puts them into the
// display when a loaded world takes effect and takes them back from it
// before a game is saved (engine/world_effects.h).
struct world_graphics {
    uint8_t charset[world_charset_bytes];
    uint8_t palette[world_palette_bytes]; // the 16 game colours, 0..63 each
    // Only saved games carry these.
    uint8_t intensity[16];
    int32_t screen_mode;
    uint8_t full_palette[256 * 3];
};

struct world {
    int32_t loaded;
    char name[world_name_size];
    int32_t version;
    char status_counters[status_counter_total][status_counter_size];
    uint8_t keys[16];
    int32_t score;
    int32_t blind_time, firewalk_time, freeze_time, slow_time, wind_time;
    int32_t saved_x[8], saved_y[8];
    int32_t saved_board[8];
    int32_t saved_player_color;
    int32_t player_restarted;
    int32_t player_under_id, player_under_color, player_under_param;
    int32_t message_edges;
    int32_t scroll_color_base, scroll_color_corner, scroll_color_pointer, scroll_color_title,
        scroll_color_arrow;
    char playing_mod[playing_mod_size];
    int32_t border_color;
    int32_t start_board;
    int32_t game_over_board;
    int32_t respawn_board;
    int32_t game_over_x, game_over_y;
    int32_t game_over_sound;
    int32_t respawn_x, respawn_y;
    int32_t initial_lives, max_lives;
    int32_t initial_health, max_health;
    int32_t enemies_hurt_enemies;
    int32_t clear_messages_on_exit;
    int32_t swap_only;
    int32_t restart_x, restart_y;
    int32_t counter_count, counter_capacity;
    std::vector<counter *> counter_list;
    int32_t string_count, string_capacity;
    std::vector<string_var *> string_list;
    int32_t sprite_count;
    std::vector<sprite> sprite_list;
    int32_t active_sprite;
    int32_t sprites_on;
    int32_t sprite_y_order;
    int32_t spr_collisions;
    std::vector<int32_t> spr_clist;
    int32_t multiplier, divider, circle_divisions;
    int32_t builtin_messages_on;
    char read_file_name[file_name_buffer_size];
    char write_file_name[file_name_buffer_size];
    FILE *read_file;
    FILE *write_file;
    // Where a restored save's robot files stood; they are reopened there when
    // the save takes effect.
    int32_t read_file_position, write_file_position;
    int32_t commands;
    int32_t vlayer_size;
    int32_t vlayer_width, vlayer_height;
    std::vector<uint8_t> vlayer_chars, vlayer_colors;
    int32_t board_count, board_capacity;
    std::vector<board *> boards; // owned
    board *active_board;
    int32_t active_board_id;
    robot world_robot;
    int32_t world_sfx_on;
    char world_sfx[sfx_total][sfx_slot];
    int32_t player_x, player_y;
    int32_t transfer_kind;
    int32_t transfer_board, transfer_x, transfer_y, transfer_id, transfer_color;
    int32_t game_over;
    // Cycles each arrow (north, south, east, west) has been held, 0..3.
    int32_t move_repeat[4];
    int32_t bomb_strength;
    int32_t pending_action;
    int32_t speed;
    int32_t config_speed;
    int32_t speed_locked;
    config_record config;
    std::vector<uint8_t> cell_marks;
    int32_t cell_marks_size;

    // Appearance and damage tables carried by world files and saved games.
    uint8_t thing_chars[thing_chars_size];
    uint8_t missile_hue;
    uint8_t bullet_hues[bullet_hue_total];
    uint8_t thing_damage[thing_total];
    world_graphics graphics;
    // Colour scrolls are drawn in; stepped by the per-cycle update.
    uint8_t scroll_flash_color;

    // Run time only, never stored. How a robot command's coordinates are
    // offset (set by the "rel" commands for the command after them), and
    // whether a command replaced the world, which stops the giving of turns
    // (one of the reload kinds below, 0 when none did).
    int32_t rel_first, rel_single, rel_last;
    int32_t world_reloaded;
    // The last value of an expression, read by its "#" operand.
    int32_t expression_last;
    counter_lookup counter_lookups[counter_lookup_total];
    // Changes whenever counters are freed (world_counters_freed), so that
    // whoever keeps a counter's address knows when it no longer stands.
    uint32_t counter_epoch;
    // Flipped at the start of every board update; things that act at half
    // speed act when it has become 0. Never reset by a load.
    int32_t slow_tick;
    // The board robot whose turn the board update is giving (0: none).
    // Repairing the player's position never frees that robot's record while
    // its turn still runs on it.
    int32_t turn_robot = 0;
    // The robot work of this game cycle: one for each command, and more for
    // commands that move many bytes. Reset as each cycle starts; past its
    // cap robots' turns are cut short so that no cycle freezes the player.
    int64_t cycle_work = 0;
    // Bytes held by counters and strings (records and names included), kept
    // under a cap of our own so that no program can exhaust memory; whether
    // reaching that cap or running out of memory has been reported since the
    // counters were cleared.
    uint64_t variable_bytes = 0;
    int32_t memory_error_reported = 0;
    // For checking the interpreter only: when set, every robot forgets what
    // it decoded and remembered of its program before each command, so that
    // a run can be compared with one that keeps it. Never set in play.
    uint8_t forget_decoded = 0;
};

// The run's world record, from start-up to shutdown (null outside them).
// Start-up owns it; it is reached from here because a quit from inside any
// loop (the error box's Exit, a script's end) ends the process from there.
extern world *game;

// A zeroed world as start-up creates it (scroll colours already reset).
void world_init(world &w);
// Everything world_init set up is released; the record can be dropped.
void world_shutdown(world &w);

void world_clear_boards(world &w);
// What one counter or string costs against the cap on variable_bytes: its
// record, its list slot, its name and the text's capacity.
constexpr uint64_t variable_cost(uint64_t name_length, uint64_t capacity) {
    return 48 + name_length + 1 + capacity;
}
// Bulk work on bytes (copying or comparing long strings) counts against the
// cycle's robot work by the kilobyte.
inline void charge_cycle_work(world &w, uint64_t bytes) { w.cycle_work += static_cast<int64_t>(bytes >> 10); }
// Counts variable_bytes anew from the lists (after a save replaced them).
void world_count_variable_bytes(world &w);
void world_clear_state(world &w);
// Whatever frees counters (or swaps the list for another) calls this: it
// drops the store's recent lookups and changes counter_epoch.
void world_counters_freed(world &w);
void reset_scroll_colors(world &w);

int board_by_name(const world &w, const char *name);
board *board_new(); // zeroed, no planes, empty tables
// Allocates the six planes (and the overlay planes when overlay_mode != 0)
// of width x height cells, filled with Space, colour 7 and parameter 0.
void board_allocate_planes(board &b, int width, int height);
void board_free(board *b);
void compact_board_lists(board &b);
// Whether compact_board_lists would change the board.
bool board_has_gaps(const board &b);
// The board as compact_board_lists would leave it, the board itself
// untouched: the copy shares its robots, scrolls and sensors (it owns
// nothing; drop it without board_free).
board board_gapless_copy(const board &b);
// Which numbers a board's robots, scrolls and sensors have, with the
// tables' counts, so that the gapless board a file gives back can have its
// numbers again.
struct board_numbering {
    std::vector<uint8_t> robots, scrolls, sensors; // the numbers in use, ascending
    int32_t robot_count = 0, robot_capacity = 0;
    int32_t scroll_count = 0, scroll_capacity = 0;
    int32_t sensor_count = 0, sensor_capacity = 0;
};
board_numbering board_numbering_of(const board &b);
// False (the board unchanged) when the gapless board does not hold as many
// records as the numbering names.
bool board_renumber(board &b, const board_numbering &n);

robot *robot_new(); // a fresh record as a world file would give it
void robot_reset(robot &r);
void robot_free(robot *r);
void robot_free_contents(robot &r);
void robot_resize_program(robot &r, int size);
// Drops the interpreter's argument memos (the program or its labels changed).
void robot_forget_arguments(robot &r);
// The same, giving their memory back: for the robots of a board the player
// leaves, so that a world of many boards does not keep a table for every
// robot that ever ran.
void robot_release_memos(robot &r);
scroll *scroll_new();
void scroll_resize_text(scroll &s, int size);
void scroll_delete(board &b, int n);
sensor *sensor_new();
void sensor_delete(board &b, int n);

// Sorts robots_by_name by name, letter case ignored.
void sort_robots_by_name(board &b);

// Copies a text into a fixed field, cutting it to size - 1 bytes and
// zero-filling the rest.
void copy_field(char *field, int size, const char *text);

} // namespace vtl
