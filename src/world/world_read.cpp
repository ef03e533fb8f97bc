// The world file reader (also of saved games). A load parses the whole file
// into a separate record first and touches the world only once every check
// has passed. It fills the world record and nothing else: what a loaded
// world does to the running program is the engine's (engine/world_effects.h).
#include "world/world_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/bounded_read.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "things/things.h"
#include "world/byte_io.h"
#include "world/cells.h"
#include "world/records.h"
#include "world/save_blocks.h"
#include "world/world.h"

namespace vtl {

namespace {

// Turns a path or a block of bytes into a filled world record, for world files and saves alike.
// world_load finds and reads the file, then hands its bytes to world_load_memory, which tests the
// magic and version and stops there when given no world. Otherwise parse_body fills a staging
// parsed_world, and install frees the old boards, moves the staged data across and closes the gaps
// left by empty board slots. Boards have one owner at a time: the staging record's slots until
// remove_empty_slots hands them on, then the world's board list. world_place_player stands apart
// and works on an already active board.
constexpr int load_error_code = 0xD01;
// Used when a world file's header or version is turned down. load_error_code covers a file that
// can't be read or is damaged inside, saves included, and save_refuse_code a save with the wrong
// magic or version.
constexpr int refuse_code = 0xD02;
constexpr int save_refuse_code = 0x2101;
constexpr int newest_version = newest_world_version;
constexpr int oldest_version = oldest_world_version;

// The toolkit names the file in its one line; the player's box keeps its
// short text, the error stream naming the file and the cause beside it.
void report(const load_options &options, const char *path, const std::string &box_text,
            const std::string &text, int code) {
    // With reporting off a failure is silent, and the caller learns of it from the return value
    // alone.
    if (!options.report) return;
    if (options.name_file) {
        std::string line = path ? std::string(path) + ": " + text : text;
        report_error(line.c_str(), error_error, choice_ok, code);
        return;
    }
    report_file_failure(path, box_text.c_str(), text.c_str(), error_error, choice_ok, code);
}

// For messages short enough to serve as both the box text and the full text.
void report(const load_options &options, const char *path, const std::string &message, int code) {
    report(options, path, message, message, code);
}

void report_damage(const load_options &options, const char *path, const std::string &why) {
    std::string message = "Error loading world";
    // The box gets only the short sentence; the cause goes into the longer text, as in "Error
    // loading world: records of the file overlap each other".
    report(options, path, message, why.empty() ? message : message + ": " + why, load_error_code);
}

// Everything a world file holds, parsed but not yet installed.
struct parsed_world {
    world w; // only the fields a world file carries are filled
    // Owns its boards until remove_empty_slots clears it. A board read halfway through a failing
    // parse is therefore still freed by the destructor.
    std::vector<board *> slots; // as read, empty slots null
    bool is_save = false;
    int faded = 0;
    parsed_world() : w{} {}
    // Runs after success as well as failure. By then install has emptied the slots, so no live
    // board is freed, while a restored save leaves the game's former counters and strings here to
    // be released.
    ~parsed_world() {
        for (board *b : slots) board_free(b);
        robot_free_contents(w.world_robot);
        world_clear_state(w); // counters and strings of a save not taken over
    }
};

// Reads from the character set to the end; 0 or 1 with the reason.
int parse_body(byte_reader &in, parsed_world &p, std::string &why) {
    world &w = p.w;
    bool is_save = p.is_save;
    // The order of the reads is the file layout itself, so a field can't be moved or added here
    // without changing what every later read sees.
    in.read_bytes(w.graphics.charset, sizeof w.graphics.charset);
    in.read_bytes(w.thing_chars, sizeof w.thing_chars);
    w.missile_hue = static_cast<uint8_t>(in.read_byte());
    in.read_bytes(w.bullet_hues, sizeof w.bullet_hues);
    in.read_bytes(w.thing_damage, sizeof w.thing_damage);
    for (auto &name : w.status_counters) {
        in.read_bytes(name, sizeof name);
        // The file need not end the name with a zero, so the last byte is forced to one.
        name[sizeof name - 1] = 0;
    }
    // A save is a world file with two extra blocks, one here and one after the palette; everything
    // around them is shared.
    if (is_save && save_block1_read(in, w, why) != 0) return 1;
    w.border_color = in.read_byte();
    w.start_board = in.read_byte();
    w.game_over_board = in.read_byte();
    w.respawn_board = in.read_byte();
    w.game_over_x = in.read_word();
    w.game_over_y = in.read_word();
    w.game_over_sound = in.read_byte();
    w.respawn_x = in.read_word();
    w.respawn_y = in.read_word();
    w.initial_lives = in.read_word();
    w.max_lives = in.read_word();
    w.initial_health = in.read_word();
    w.max_health = in.read_word();
    w.enemies_hurt_enemies = in.read_byte();
    w.clear_messages_on_exit = in.read_byte();
    w.swap_only = in.read_byte();
    in.read_bytes(w.graphics.palette, sizeof w.graphics.palette);
    if (is_save && save_block2_read(in, w, p.faded, why) != 0) return 1;
    int32_t robot_offset = in.read_dword();
    int count = in.read_byte();
    // The reads above aren't tested one by one. This single test comes before the board count and
    // robot offset are relied on.
    if (in.failed) {
        why = "the file ends inside the world settings";
        return 1;
    }
    // A count of zero is not an empty world but a marker: custom sound effects follow, and the
    // real board count comes after them. Only a second zero means that there are no boards.
    if (count == 0) {
        w.world_sfx_on = 1;
        in.skip(2);
        for (auto &slot : w.world_sfx) {
            int length = in.read_byte();
            // Tested before the copy, since the length byte can be as high as 255. The limit
            // leaves one byte of the slot for the closing zero, which the memset below provides.
            if (length > sfx_slot - 1) {
                why = "a sound effect is longer than 68 characters";
                return 1;
            }
            std::memset(slot, 0, sizeof slot);
            in.read_bytes(slot, length);
        }
        count = in.read_byte();
        if (in.failed) {
            why = "the file ends inside the sound effects";
            return 1;
        }
        if (count == 0) {
            why = "the world has no boards";
            return 1;
        }
    }
    // The names come before the boards they belong to, so their place is remembered and they are
    // read once the boards exist.
    size_t names_at = in.pos;
    // Each table entry takes 8 bytes, a size and an offset of four bytes each, so 3 boards need 24
    // bytes after the names. Testing this first means the table loop can't run off the end.
    if (!in.skip(static_cast<size_t>(count) * board_name_size) ||
        static_cast<size_t>(count) * 8 > in.remaining()) {
        why = "the board table does not fit in the file";
        return 1;
    }
    std::vector<std::pair<int32_t, int32_t>> table(count); // size, offset
    for (auto &[size, offset] : table) {
        size = in.read_dword();
        offset = in.read_dword();
    }
    // End of the part read in sequence; from here on records are reached by offset, and none may
    // begin before this point.
    size_t header_end = in.pos;

    if (robot_offset < 0 || !in.seek(static_cast<size_t>(robot_offset))) {
        why = "the global robot lies outside the file";
        return 1;
    }
    if (robot_read(in, is_save, w.world_robot, why) != 0) return 1;

    // Every record has bytes of its own: records that shared bytes would
    // let a small file stand for any number of boards.
    std::vector<std::pair<size_t, size_t>> used = {{0, header_end}, {static_cast<size_t>(robot_offset), in.pos}};
    for (const auto &[size, offset] : table) {
        // Size zero marks an empty slot; its offset is ignored.
        if (size == 0) continue;
        // The offset is compared with the file size first, so that the subtraction in the second
        // test can't wrap around to a huge number.
        if (size < 0 || offset < 0 || static_cast<size_t>(offset) > in.size ||
            static_cast<size_t>(size) > in.size - offset) {
            why = "a board record lies outside the file";
            return 1;
        }
        used.push_back({static_cast<size_t>(offset), static_cast<size_t>(offset) + size});
    }
    // Once sorted by start, comparing neighbours is enough to find an overlap. Ranges 0-100,
    // 100-140 and 130-150 are refused because 130 lies before 140; 100 against 100 merely touches
    // and passes.
    std::sort(used.begin(), used.end());
    for (size_t k = 1; k < used.size(); k++) {
        if (used[k].first < used[k - 1].second) {
            why = "records of the file overlap each other";
            return 1;
        }
    }

    p.slots.assign(count, nullptr);
    // One allowance of cells for all boards together. Each board read takes its area from it, so a
    // board of 100 by 25 leaves 2500 fewer for those after it.
    size_t cells_left = max_world_cells;
    for (int i = 0; i < count; i++) {
        auto [size, offset] = table[i];
        if (size == 0) continue;
        // The board gets a reader of its own that covers just its record, with positions counted
        // from the record's start.
        byte_reader record{in.data + offset, static_cast<size_t>(size), 0, false};
        if (board_record_read(record, is_save, cells_left, p.slots[i], why) != 0) return 1;
        if (p.slots[i]) cells_left -= static_cast<size_t>(p.slots[i]->width) * p.slots[i]->height;
    }

    // Back to the names skipped earlier. An empty slot has a name field too, which must be stepped
    // over to keep the following names in line.
    in.seek(names_at);
    bool any = false;
    for (int i = 0; i < count; i++) {
        board *b = p.slots[i];
        if (!b) {
            in.skip(board_name_size);
            continue;
        }
        any = true;
        in.read_bytes(b->name, board_name_size);
        b->name[board_name_size - 1] = 0;
        compact_board_lists(*b);
    }
    // install makes a board active without checking that there is one, so a table of nothing but
    // empty slots has to be refused here.
    if (!any) {
        why = "every board slot of the world is empty";
        return 1;
    }
    // Fails without a reason in `why`; world_load_memory then reports that the file ends early.
    return in.failed ? 1 : 0;
}

// The parse with allocation failure taken for what it is: a file that asks
// for more memory than there is is refused like any other damaged file.
// (The parsed record frees what was made so far as it goes.)
int parse_guarded(byte_reader &in, parsed_world &p, std::string &why) {
    try {
        return parse_body(in, p, why);
    } catch (const std::bad_alloc &) {
        why = "not enough memory to read it";
        return 1;
    }
}

// Closes the gaps of empty board slots, renumbering every board reference.
void remove_empty_slots(world &w, std::vector<board *> &slots) {
    int count = static_cast<int>(slots.size());
    // Old slot number to new one. Slots A, empty, B, C give 0, no_board, 1, 2.
    std::vector<int> map(count, no_board);
    int next = 0;
    for (int i = 0; i < count; i++)
        if (slots[i]) map[i] = next++;
    // Numbers beyond the table are settled before the early return, so they are valid whether or
    // not there are gaps. Respawn values above 253 are left alone, because that field also holds
    // special values such as respawn_stay.
    if (w.start_board >= count) w.start_board = 0;
    if (w.respawn_board >= count && w.respawn_board <= 253) w.respawn_board = no_board;
    if (w.game_over_board >= count) w.game_over_board = no_board;
    // No gaps, so no number changes. The slots must still be cleared, or the staging record's
    // destructor would free boards now in use.
    if (next == count) {
        w.boards = slots;
        slots.clear();
        return;
    }
    // Has to be worked out while `slots` is still filled, since it is cleared before the answer is
    // used.
    bool active_present = w.active_board_id < count && slots[w.active_board_id];
    std::vector<board *> kept;
    for (board *b : slots)
        if (b) kept.push_back(b);
    slots.clear();
    // With the four slots of the example above, a reference to 3 becomes 2, while 1 (empty) and 9
    // (outside the table) both become no_board.
    auto renumber = [&](int n) { return n < count ? map[n] : no_board; };
    for (board *b : kept) {
        size_t area = static_cast<size_t>(b->width) * b->height;
        // A passage keeps its target board's number in its parameter, so it needs the same
        // renumbering as the board's exits.
        for (size_t i = 0; i < area; i++)
            if (thing_has(b->id_plane[i], prop_passage))
                b->param_plane[i] = static_cast<uint8_t>(renumber(b->param_plane[i]));
        for (int32_t &e : b->exits) e = renumber(e);
    }
    if (active_present) w.active_board_id = map[w.active_board_id];
    w.start_board = map[std::min(w.start_board, count - 1)];
    if (w.game_over_board != no_board) w.game_over_board = map[std::min(w.game_over_board, count - 1)];
    if (w.respawn_board != respawn_stay && w.respawn_board != no_board)
        w.respawn_board = map[std::min(w.respawn_board, count - 1)];
    // A start board that named an empty slot has nowhere to go but the first.
    if (w.start_board == no_board) w.start_board = 0;
    w.boards = kept;
}

} // namespace

void world_place_player(world &w) {
    board *b = w.active_board;
    if (!b || b->width <= 0 || b->height <= 0) return;
    // The position may come from a larger board. Each coordinate is brought into range before it
    // is used as an index below.
    if (w.player_x < 0 || w.player_x >= b->width) w.player_x = 0;
    if (w.player_y < 0 || w.player_y >= b->height) w.player_y = 0;
    size_t area = static_cast<size_t>(b->width) * b->height;
    if (b->id_plane[w.player_x + static_cast<size_t>(w.player_y) * b->width] == thing_player) return;
    for (size_t i = 0; i < area; i++) {
        if (b->id_plane[i] == thing_player) {
            // Cells are stored row by row: on a board 100 wide, cell 205 is column 5 of row 2.
            w.player_x = static_cast<int>(i % b->width);
            w.player_y = static_cast<int>(i / b->width);
            return;
        }
    }
    // Stays 0, the top left corner, when the search finds no floor.
    size_t at = 0;
    for (size_t i = 0; i < area; i++) {
        if (thing_has(b->id_plane[i], prop_floor)) {
            at = i;
            break;
        }
    }
    w.player_x = static_cast<int>(at % b->width);
    w.player_y = static_cast<int>(at / b->width);
    place_thing_at(w, static_cast<int>(at), thing_player, 0, 0);
}

namespace {

// The run-time state a save carries replaces the game's.
void install_save_state(world &w, world &s) {
    // Files the robots hold open belong to the game being replaced. Only names and positions are
    // taken from the save further down; no file is opened here.
    if (w.read_file) std::fclose(w.read_file);
    if (w.write_file) std::fclose(w.write_file);
    w.read_file = w.write_file = nullptr;
    std::swap(w.counter_list, s.counter_list);
    // The counters this world had go with the staging record.
    world_counters_freed(w);
    std::swap(w.string_list, s.string_list);
    w.counter_count = w.counter_capacity = static_cast<int32_t>(w.counter_list.size());
    w.string_count = w.string_capacity = static_cast<int32_t>(w.string_list.size());
    world_count_variable_bytes(w);
    w.memory_error_reported = 0;
    std::memcpy(w.keys, s.keys, sizeof w.keys);
    w.score = s.score;
    w.blind_time = s.blind_time;
    w.firewalk_time = s.firewalk_time;
    w.freeze_time = s.freeze_time;
    w.slow_time = s.slow_time;
    w.wind_time = s.wind_time;
    std::memcpy(w.saved_x, s.saved_x, sizeof w.saved_x);
    std::memcpy(w.saved_y, s.saved_y, sizeof w.saved_y);
    // Only the first two saved positions carry their board number.
    w.saved_board[0] = s.saved_board[0];
    w.saved_board[1] = s.saved_board[1];
    w.saved_player_color = s.saved_player_color;
    w.message_edges = s.message_edges;
    w.scroll_color_base = s.scroll_color_base;
    w.scroll_color_corner = s.scroll_color_corner;
    w.scroll_color_pointer = s.scroll_color_pointer;
    w.scroll_color_title = s.scroll_color_title;
    w.scroll_color_arrow = s.scroll_color_arrow;
    std::memcpy(w.playing_mod, s.playing_mod, sizeof w.playing_mod);
    w.restart_x = s.restart_x;
    w.restart_y = s.restart_y;
    w.player_under_id = s.player_under_id;
    w.player_under_color = s.player_under_color;
    w.player_under_param = s.player_under_param;
    w.sprite_count = s.sprite_count;
    w.sprite_list = std::move(s.sprite_list);
    // Not taken from the save: the old number referred to the sprite list that has just been
    // replaced.
    w.active_sprite = 0;
    w.sprites_on = s.sprites_on;
    w.sprite_y_order = s.sprite_y_order;
    w.spr_collisions = s.spr_collisions;
    w.spr_clist = std::move(s.spr_clist);
    w.multiplier = s.multiplier;
    w.divider = s.divider;
    w.circle_divisions = s.circle_divisions;
    w.builtin_messages_on = s.builtin_messages_on;
    std::memcpy(w.read_file_name, s.read_file_name, sizeof w.read_file_name);
    std::memcpy(w.write_file_name, s.write_file_name, sizeof w.write_file_name);
    w.commands = s.commands;
    // The layer's sizes and its two arrays are replaced together, since the sizes describe the
    // arrays.
    w.vlayer_size = s.vlayer_size;
    w.vlayer_width = s.vlayer_width;
    w.vlayer_height = s.vlayer_height;
    w.vlayer_chars = std::move(s.vlayer_chars);
    w.vlayer_colors = std::move(s.vlayer_colors);
    w.read_file_position = s.read_file_position;
    w.write_file_position = s.write_file_position;
}

// Moves the parsed world into the real one.
void install(world &w, parsed_world &p) {
    // Reached only after the parse has succeeded. From here the old world is being taken apart and
    // can't be brought back.
    for (board *b : w.boards) board_free(b);
    w.boards.clear();
    robot_free_contents(w.world_robot);

    world &s = p.w;
    // A saved game does not store the world's name.
    if (!p.is_save) std::memcpy(w.name, s.name, sizeof w.name);
    w.version = s.version;
    std::memcpy(w.status_counters, s.status_counters, sizeof w.status_counters);
    std::memcpy(w.thing_chars, s.thing_chars, sizeof w.thing_chars);
    w.missile_hue = s.missile_hue;
    std::memcpy(w.bullet_hues, s.bullet_hues, sizeof w.bullet_hues);
    std::memcpy(w.thing_damage, s.thing_damage, sizeof w.thing_damage);
    w.border_color = s.border_color;
    w.start_board = s.start_board;
    w.game_over_board = s.game_over_board;
    w.respawn_board = s.respawn_board;
    w.game_over_x = s.game_over_x;
    w.game_over_y = s.game_over_y;
    w.game_over_sound = s.game_over_sound;
    w.respawn_x = s.respawn_x;
    w.respawn_y = s.respawn_y;
    w.initial_lives = s.initial_lives;
    w.max_lives = s.max_lives;
    w.initial_health = s.initial_health;
    w.max_health = s.max_health;
    w.enemies_hurt_enemies = s.enemies_hurt_enemies;
    w.clear_messages_on_exit = s.clear_messages_on_exit;
    w.swap_only = s.swap_only;
    w.world_sfx_on = s.world_sfx_on;
    std::memcpy(w.world_sfx, s.world_sfx, sizeof w.world_sfx); // all empty when the file has none
    w.graphics = s.graphics;
    w.world_robot = std::move(s.world_robot);
    robot_free_contents(s.world_robot);
    if (p.is_save) install_save_state(w, s);
    // Works on the staging record, whose board numbers still count the empty slots.
    remove_empty_slots(s, p.slots);
    w.boards = std::move(s.boards);
    s.boards.clear();
    // Copied a second time on purpose: the values taken over earlier were the file's numbers, and
    // these are the renumbered ones.
    w.start_board = s.start_board;
    w.game_over_board = s.game_over_board;
    w.respawn_board = s.respawn_board;
    w.active_board_id = s.active_board_id;
    w.board_count = w.board_capacity = static_cast<int32_t>(w.boards.size());
    for (board *b : w.boards) {
        // Entry 0 of every board's robot list is the one global robot. It points into the world
        // record itself, so that record must stay at its address while the boards exist.
        if (b->robots.empty()) b->robots.push_back(nullptr);
        b->robots[0] = &w.world_robot;
    }
    // The parse guarantees at least one board, so falling back to 0 always names a real one.
    if (w.active_board_id < 0 || w.active_board_id >= w.board_count) w.active_board_id = 0;
    w.active_board = w.boards[w.active_board_id];
    w.loaded = 1;

    // The marks must cover the largest board: with boards of 100 by 25 and 80 by 50 that is 4000
    // cells. The array grows when needed but is never shrunk here.
    size_t largest = 0;
    for (board *b : w.boards) largest = std::max(largest, static_cast<size_t>(b->width) * b->height);
    if (largest > w.cell_marks.size()) w.cell_marks.resize(largest, 0);
    w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
}

// The file a path names: absolute paths come from the user (the command
// line, the file chooser) and are taken as given; names that worlds and
// robots give are checked by their callers and looked up without regard to
// case. Null when there is no such file.
const char *world_file_path(const char *path, char *found) {
    // The result is either `path` itself or the caller's `found` buffer, so it is good only as
    // long as those are. `found` needs room for max_path characters.
    if (!path) return nullptr;
    char copy[max_path];
    if (check_name(path, copy) == -4) return path;
    return resolve_path(path, found) == 0 ? found : nullptr;
}

} // namespace

int world_magic_version(const uint8_t magic[3]) {
    // The letter magics can't be mistaken for numbered ones, whose second byte is a plain value
    // from 2 to 9. The bytes 'V', 2, 0x52 give 2 * 256 + 82, which is 0x252.
    if (std::memcmp(magic, "VTL", 3) == 0) return 0x0100;
    if (std::memcmp(magic, "VT2", 3) == 0) return 0x0205;
    if (std::memcmp(magic, "VTA", 3) == 0) return 0x0208;
    if (magic[0] == 'V' && magic[1] >= 2 && magic[1] <= 9) return magic[1] * 256 + magic[2];
    return 0;
}

int world_load_memory(world *w, const uint8_t *data, size_t size, const char *path, int is_save,
                      int *faded, const load_options &options) {
    // Cleared first, so that every refusal below leaves it at 0.
    if (faded) *faded = 0;
    byte_reader in{data, size, 0, false};
    if (is_save) {
        uint8_t magic[5];
        in.read_bytes(magic, sizeof magic);
        // A file too short for the magic counts as version 0 and gets the "unrecognized" message.
        int version = in.failed ? 0 : save_magic_version(magic);
        // Saves must match the newest version exactly, whereas world files may have any version
        // from oldest_version to newest_version.
        if (version != newest_version) {
            const char *message = version == 0 ? "Unrecognized magic: file may not be .SAV file"
                                  : version > newest_version
                                      ? ".SAV files from newer versions of VTL are not supported"
                                      : ".SAV files from older versions of VTL are not supported";
            report(options, path, message, save_refuse_code);
            return 1;
        }
        // The header test that world_restore_game and world_swap make before the real load ends
        // here for a save.
        if (!w) return 0;
        auto p = std::make_unique<parsed_world>();
        p->is_save = true;
        // Unlike the magic, which gives the format of the save, this word becomes the version of
        // the world being played.
        p->w.version = in.read_word();
        p->w.active_board_id = in.read_byte();
        std::string why;
        if (parse_guarded(in, *p, why) != 0) {
            report_damage(options, path, why.empty() ? "the file ends early" : why);
            return 1;
        }
        if (faded) *faded = p->faded;
        install(*w, *p);
        return 0;
    }
    // A world file opens with its name, a byte that must be zero and the three magic bytes.
    char name[world_name_size];
    in.read_bytes(name, sizeof name);
    name[sizeof name - 1] = 0;
    int reserved = in.read_byte();
    uint8_t magic[3];
    in.read_bytes(magic, 3);
    // Comes before `reserved` and `magic` are looked at, as a short file would leave them without
    // real contents.
    if (in.failed) {
        report(options, path, "Attempt to load non-VTL world.", refuse_code);
        return 1;
    }
    if (reserved != 0) {
        report(options, path, "Attempt to load non-VTL world.", refuse_code);
        return 1;
    }
    int version = world_magic_version(magic);
    char message[96];
    if (version == 0) {
        report(options, path, "Attempt to load non-VTL world.", refuse_code);
        return 1;
    }
    if (version < oldest_version) {
        // The low byte is printed as a decimal number, so 0x0100 appears as 1.0.
        std::snprintf(message, sizeof message, "World is from old version (%d.%d); use converter",
                      version >> 8, version & 0xFF);
        report(options, path, message, refuse_code);
        return 1;
    }
    if (version > newest_version) {
        std::snprintf(message, sizeof message, "World is from more recent version (%d.%d)",
                      version >> 8, version & 0xFF);
        report(options, path, message, refuse_code);
        return 1;
    }
    if (!w) return 0;

    auto p = std::make_unique<parsed_world>();
    std::memcpy(p->w.name, name, sizeof name);
    p->w.version = version;
    std::string why;
    if (parse_guarded(in, *p, why) != 0) {
        report_damage(options, path, why.empty() ? "the file ends early" : why);
        return 1;
    }
    install(*w, *p);
    return 0;
}

int world_load(world *w, const char *path, int is_save, int *faded, const load_options &options) {
    if (faded) *faded = 0;
    char found[max_path];
    const char *name = world_file_path(path, found);
    std::vector<uint8_t> data;
    int status = name ? read_regular_file(name, max_world_file_bytes, data) : file_cannot_open;
    if (status != file_ok) {
        // Saved at once, because building the message below may change errno. When no file was
        // found nothing was opened, so errno would be unrelated and ENOENT is put in its place.
        int saved = errno;
        if (!name) saved = ENOENT;
        std::string message = "Error loading world";
        report(options, path, message,
               message + ": " + file_status_text(status, max_world_file_bytes, saved), load_error_code);
        return 1;
    }
    return world_load_memory(w, data.data(), data.size(), path, is_save, faded, options);
}

} // namespace vtl
