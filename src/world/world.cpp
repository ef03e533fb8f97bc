// Creating, emptying and tidying the world, its boards and their records.
#include "world/world.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "things/things.h"

namespace vtl {

world *game = nullptr;

// The field is zeroed before the text is read, so a text lying inside the same field would be
// lost; robot_rename goes through its own copy for that reason. A size of 15 keeps at most 14
// bytes and the NUL, and a null text leaves the field all zeros. The size must be at least 1.
void copy_field(char *field, int size, const char *text) {
    std::memset(field, 0, size);
    if (!text) return;
    size_t n = std::strlen(text);
    if (n > static_cast<size_t>(size - 1)) n = size - 1;
    std::memcpy(field, text, n);
}

void reset_scroll_colors(world &w) {
    w.scroll_color_base = 143;
    w.scroll_color_corner = 135;
    w.scroll_color_pointer = 128;
    w.scroll_color_title = 143;
    w.scroll_color_arrow = 142;
}

// Assigning a fresh record frees the old vectors but not the boards, counters and strings their
// pointers lead to, so a used world goes through world_shutdown first. The scroll colours come
// after the assignment, which would zero them.
void world_init(world &w) {
    w = world{};
    reset_scroll_colors(w);
}

void world_shutdown(world &w) {
    // Not only when a world is loaded: a start whose file was refused leaves
    // the fresh game state (counters, layer) without a world.
    world_clear_boards(w);
    world_clear_state(w);
    robot_free_contents(w.world_robot);
    w.cell_marks.clear();
    w.cell_marks.shrink_to_fit();
    w.cell_marks_size = 0;
}

// Four zeroed stack entries keep the stack's length equal to stack_capacity. The assignment
// overwrites the whole record, name and position included.
void robot_reset(robot &r) {
    r = robot{};
    r.program_line = 1;
    r.bullet_kind = 1;
    r.stack_capacity = 4;
    r.stack.assign(4, 0);
}

robot *robot_new() {
    robot *r = new robot{};
    robot_reset(*r);
    return r;
}

// The labels go together with the program because their names point into its bytes. The record
// itself, with its name and position, stays; its stack has no room left until robot_reset gives it
// one. Emptying a robot twice does no harm.
void robot_free_contents(robot &r) {
    r.labels.clear();
    r.labels.shrink_to_fit();
    r.label_count = 0;
    r.stack.clear();
    r.stack.shrink_to_fit();
    r.stack_capacity = 0;
    r.stack_depth = 0;
    r.program.clear();
    r.program.shrink_to_fit();
    r.program_size = 0;
    r.argument_memos.clear();
    r.argument_memos.shrink_to_fit();
    r.decoded_commands.clear();
    r.decoded_commands.shrink_to_fit();
}

// clear() keeps the vectors' memory, so a running robot can fill them again without a new
// allocation; robot_release_memos is the one that gives it back.
void robot_forget_arguments(robot &r) {
    r.argument_memos.clear();
    r.decoded_commands.clear();
}

// Swapping with an empty temporary hands the old storage to that temporary, which frees it at the
// end of the statement.
void robot_release_memos(robot &r) {
    std::vector<argument_memo>().swap(r.argument_memos);
    std::vector<decoded_command>().swap(r.decoded_commands);
}

void robot_free(robot *r) {
    if (!r) return;
    robot_free_contents(*r);
    delete r;
}

// Growing may move the program's bytes, and the label names point into them, so the label cache is
// stale until label_scan runs again. Added bytes are zero, and a negative size counts as 0.
void robot_resize_program(robot &r, int size) {
    if (size < 0) size = 0;
    r.program.resize(size);
    r.program_size = size;
    robot_forget_arguments(r);
}

scroll *scroll_new() { return new scroll{}; }

void scroll_resize_text(scroll &s, int size) {
    if (size < 0) size = 0;
    // One hidden NUL past the end keeps a text without its own terminator
    // from running on in the code that reads it as a string.
    s.text.resize(size + 1);
    // Needed when the text shrinks: resize zeroes only the bytes it adds, so this position would
    // still hold a character of the longer text. A size of 10 gives 11 bytes and a text_size of
    // 10.
    s.text[size] = 0;
    s.text_size = size;
}

sensor *sensor_new() { return new sensor{}; }

// The slot becomes null while the count and the other numbers stay, so parameters on the cells
// still name the right scrolls. The gap lasts until compact_board_lists closes it. Slot 0 and
// numbers outside the table are ignored, and an empty slot is harmless.
void scroll_delete(board &b, int n) {
    if (n < 1 || n > b.scroll_count || n >= static_cast<int>(b.scrolls.size())) return;
    delete b.scrolls[n];
    b.scrolls[n] = nullptr;
}

void sensor_delete(board &b, int n) {
    if (n < 1 || n > b.sensor_count || n >= static_cast<int>(b.sensors.size())) return;
    delete b.sensors[n];
    b.sensors[n] = nullptr;
}

// Each table starts with a null slot 0, so the first record added gets number 1 and parameter 0
// can stand for none.
board *board_new() {
    board *b = new board{};
    b->robots.assign(1, nullptr);
    b->scrolls.assign(1, nullptr);
    b->sensors.assign(1, nullptr);
    return b;
}

// The caller sets overlay_mode first, since it decides whether the overlay planes are filled or
// emptied. Whatever the planes held is overwritten.
void board_allocate_planes(board &b, int width, int height) {
    // Widened before multiplying: 65535 x 65535 cells would overflow an int.
    size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    b.width = width;
    b.height = height;
    b.id_plane.assign(area, 0);
    b.color_plane.assign(area, 7);
    b.param_plane.assign(area, 0);
    b.under_id_plane.assign(area, 0);
    b.under_color_plane.assign(area, 7);
    b.under_param_plane.assign(area, 0);
    if (b.overlay_mode != 0) {
        b.overlay_char_plane.assign(area, 32);
        b.overlay_color_plane.assign(area, 7);
    } else {
        b.overlay_char_plane.clear();
        b.overlay_color_plane.clear();
    }
}

// The robots are freed through their numbered slots alone; robots_by_name holds the same pointers,
// and going through it too would free them twice. Pointers to the board kept elsewhere, such as
// active_board, are the caller's to clear.
void board_free(board *b) {
    if (!b) return;
    // Slot 0 is the global robot, which the world owns.
    for (size_t i = 1; i < b->robots.size(); i++) robot_free(b->robots[i]);
    for (size_t i = 1; i < b->scrolls.size(); i++) delete b->scrolls[i];
    for (size_t i = 1; i < b->sensors.size(); i++) delete b->sensors[i];
    delete b;
}

// The sort is stable, so robots of equal name keep their present order. name_range and name_insert
// search this list by halves and rely on it being sorted.
void sort_robots_by_name(board &b) {
    std::stable_sort(b.robots_by_name.begin(), b.robots_by_name.end(),
                     [](const robot *x, const robot *y) { return strcasecmp(x->name, y->name) < 0; });
    b.named_robot_count = static_cast<int32_t>(b.robots_by_name.size());
}

namespace {

// How far a table is from its gapless form.
enum class table_shape { gapless, slots_beyond, gaps };

// Old number -> new for one table (0 for a gap).
template <typename T> table_shape gap_map(const std::vector<T *> &table, int32_t count, std::vector<int> &map) {
    // Bounded by the table as well as the count; an empty table gives -1, raised to 0 below so
    // that the map still has its entry 0.
    int n = std::min<int>(count, static_cast<int>(table.size()) - 1);
    if (n < 0) n = 0;
    // Records at 1 and 3 with a count of 3 give the map {0, 1, 0, 2}: record 3 becomes 2, and the
    // gap at 2 maps to 0.
    map.assign(n + 1, 0);
    bool gap = false;
    int next = 1;
    for (int i = 1; i <= n; i++) {
        if (table[i])
            map[i] = next++;
        else
            gap = true;
    }
    if (gap) return table_shape::gaps;
    // An empty table lands in slots_beyond too, as its size 0 differs from 1, and close_gaps then
    // gives it its slot 0.
    return static_cast<int>(table.size()) != n + 1 ? table_shape::slots_beyond : table_shape::gapless;
}

// Keeps slot 0 and the records within the count, in order; what lay beyond
// the count is dropped from the table (not freed).
template <typename T> void close_gaps(std::vector<T *> &table, int32_t &count, int32_t &capacity) {
    int n = std::min<int>(count, static_cast<int>(table.size()) - 1);
    std::vector<T *> kept;
    // Slot 0 is carried over even when null: in the robot table it is the global robot, and the
    // numbering from 1 depends on it.
    kept.push_back(table.empty() ? nullptr : table[0]);
    for (int i = 1; i <= n; i++)
        if (table[i]) kept.push_back(table[i]);
    table.swap(kept);
    // Slot 0 is not counted: {global, A, null, C} becomes {global, A, C} with a count and capacity
    // of 2.
    count = capacity = static_cast<int32_t>(table.size()) - 1;
}

// Gives the robots, scrolls and sensors on the cells their new numbers.
void renumber_cells(board &b, const std::vector<int> &robot_map, const std::vector<int> &scroll_map,
                    const std::vector<int> &sensor_map, bool place_robots) {
    size_t area = static_cast<size_t>(b.width) * b.height;
    // A board whose planes are not allocated, or are too short for its size, has no cells to
    // renumber.
    if (b.id_plane.size() < area || b.param_plane.size() < area) return;
    for (int y = 0; y < b.height; y++) {
        for (int x = 0; x < b.width; x++) {
            size_t offset = x + static_cast<size_t>(y) * b.width;
            int id = b.id_plane[offset];
            int p = b.param_plane[offset];
            if (id == thing_pushable_robot || id == thing_robot) {
                // The parameter is the record's number. One beyond the map is left as it is, while
                // one that named a gap becomes 0.
                if (p < static_cast<int>(robot_map.size())) {
                    b.param_plane[offset] = static_cast<uint8_t>(robot_map[p]);
                    // The new number indexes the robot table, so the table must already be in its
                    // new form here. If two cells name the same robot, the later one in row order
                    // sets its position.
                    if (place_robots && robot_map[p] > 0) {
                        robot *r = b.robots[robot_map[p]];
                        r->pos_x = x;
                        r->pos_y = y;
                    }
                }
            } else if (id == thing_sign || id == thing_scroll) {
                if (p < static_cast<int>(scroll_map.size()))
                    b.param_plane[offset] = static_cast<uint8_t>(scroll_map[p]);
            } else if (id == thing_sensor) {
                if (p < static_cast<int>(sensor_map.size()))
                    b.param_plane[offset] = static_cast<uint8_t>(sensor_map[p]);
            }
        }
    }
}

// Slots beyond the count are not part of the table; a record left there
// would otherwise leak.
template <typename T> void free_beyond_count(std::vector<T *> &table, int32_t count) {
    // A negative count is taken as 0, so slot 0 is never freed.
    for (size_t i = static_cast<size_t>(std::max(count, 0)) + 1; i < table.size(); i++) {
        delete table[i];
        table[i] = nullptr;
    }
}

// The numbers come out ascending, the order in which close_gaps keeps the records, so entry i
// belongs to gapless record i + 1. They are stored as bytes, which max_board_objects allows for.
template <typename T> void numbers_in_use(const std::vector<T *> &table, int32_t count, std::vector<uint8_t> &out) {
    out.clear();
    int n = std::min<int>(count, static_cast<int>(table.size()) - 1);
    for (int i = 1; i <= n; i++)
        if (table[i]) out.push_back(static_cast<uint8_t>(i));
}

// Puts the records of a gapless table back at their numbers (checked to fit
// by the caller); fills map (gapless number -> old).
template <typename T>
void reopen_gaps(std::vector<T *> &table, int32_t &count, int32_t &capacity, const std::vector<uint8_t> &numbers,
                 int32_t old_count, int32_t old_capacity, std::vector<int> &map) {
    // Numbers {1, 3} with an old count of 3 turn {global, A, C} into {global, A, null, C}, and the
    // map becomes {0, 1, 3}.
    std::vector<T *> spread(static_cast<size_t>(std::max(old_count, 0)) + 1, nullptr);
    map.assign(numbers.size() + 1, 0);
    spread[0] = table[0];
    for (size_t i = 0; i < numbers.size(); i++) {
        spread[numbers[i]] = table[i + 1];
        map[i + 1] = numbers[i];
    }
    table.swap(spread);
    count = old_count;
    capacity = old_capacity;
}

} // namespace

void compact_board_lists(board &b) {
    // Robot slots beyond the count are freed through the robot path.
    for (size_t i = b.robot_count + 1; i < b.robots.size(); i++) {
        robot_free(b.robots[i]);
        b.robots[i] = nullptr;
    }
    if (b.robots.size() > static_cast<size_t>(b.robot_count) + 1) b.robots.resize(b.robot_count + 1);
    std::vector<int> robot_map, scroll_map, sensor_map;
    // The maps are made while the records still sit at their old numbers; once close_gaps has run,
    // the old numbers on the cells could no longer be translated.
    const table_shape shapes[] = {gap_map(b.robots, b.robot_count, robot_map),
                                  gap_map(b.scrolls, b.scroll_count, scroll_map),
                                  gap_map(b.sensors, b.sensor_count, sensor_map)};
    // Must come before close_gaps, which drops these slots without freeing what they hold.
    free_beyond_count(b.scrolls, b.scroll_count);
    free_beyond_count(b.sensors, b.sensor_count);
    if (shapes[0] != table_shape::gapless) close_gaps(b.robots, b.robot_count, b.robot_capacity);
    if (shapes[1] != table_shape::gapless) close_gaps(b.scrolls, b.scroll_count, b.scroll_capacity);
    if (shapes[2] != table_shape::gapless) close_gaps(b.sensors, b.sensor_count, b.sensor_capacity);
    // Only closed gaps change numbers.
    if (std::find(std::begin(shapes), std::end(shapes), table_shape::gaps) != std::end(shapes))
        renumber_cells(b, robot_map, scroll_map, sensor_map, true);
}

// Spare slots beyond the count also make this true, even though closing them would change no
// record's number.
bool board_has_gaps(const board &b) {
    std::vector<int> map;
    return gap_map(b.robots, b.robot_count, map) != table_shape::gapless ||
           gap_map(b.scrolls, b.scroll_count, map) != table_shape::gapless ||
           gap_map(b.sensors, b.sensor_count, map) != table_shape::gapless;
}

board board_gapless_copy(const board &b) {
    // The planes are copied in full but the tables copy only pointers. Renumbering the copy's
    // cells therefore leaves the original alone, and records beyond the count stay with the
    // original when the copy drops them.
    board copy = b;
    std::vector<int> robot_map, scroll_map, sensor_map;
    gap_map(copy.robots, copy.robot_count, robot_map);
    gap_map(copy.scrolls, copy.scroll_count, scroll_map);
    gap_map(copy.sensors, copy.sensor_count, sensor_map);
    close_gaps(copy.robots, copy.robot_count, copy.robot_capacity);
    close_gaps(copy.scrolls, copy.scroll_count, copy.scroll_capacity);
    close_gaps(copy.sensors, copy.sensor_count, copy.sensor_capacity);
    // The robots are shared with the original board, so their positions must not be written.
    renumber_cells(copy, robot_map, scroll_map, sensor_map, false);
    return copy;
}

// Has to be taken before the board is compacted, since closing the gaps loses the old numbers.
board_numbering board_numbering_of(const board &b) {
    board_numbering n;
    numbers_in_use(b.robots, b.robot_count, n.robots);
    numbers_in_use(b.scrolls, b.scroll_count, n.scrolls);
    numbers_in_use(b.sensors, b.sensor_count, n.sensors);
    n.robot_count = b.robot_count;
    n.robot_capacity = b.robot_capacity;
    n.scroll_count = b.scroll_count;
    n.scroll_capacity = b.scroll_capacity;
    n.sensor_count = b.sensor_count;
    n.sensor_capacity = b.sensor_capacity;
    return n;
}

bool board_renumber(board &b, const board_numbering &n) {
    // Checked whole before anything changes.
    auto fits = [](int32_t count, size_t size, const std::vector<uint8_t> &numbers, int32_t old_count) {
        // The table must be exactly slot 0 plus one record for each number, because reopen_gaps
        // reads table[i + 1] for each of them.
        if (count < 0 || static_cast<size_t>(count) != numbers.size() || size != numbers.size() + 1) return false;
        // Keeps every write of reopen_gaps inside the new table and off slot 0.
        for (uint8_t k : numbers)
            if (k == 0 || k > old_count) return false;
        return true;
    };
    if (!fits(b.robot_count, b.robots.size(), n.robots, n.robot_count) ||
        !fits(b.scroll_count, b.scrolls.size(), n.scrolls, n.scroll_count) ||
        !fits(b.sensor_count, b.sensors.size(), n.sensors, n.sensor_count))
        return false;
    std::vector<int> robot_map, scroll_map, sensor_map;
    reopen_gaps(b.robots, b.robot_count, b.robot_capacity, n.robots, n.robot_count, n.robot_capacity, robot_map);
    reopen_gaps(b.scrolls, b.scroll_count, b.scroll_capacity, n.scrolls, n.scroll_count, n.scroll_capacity,
                scroll_map);
    reopen_gaps(b.sensors, b.sensor_count, b.sensor_capacity, n.sensors, n.sensor_count, n.sensor_capacity,
                sensor_map);
    // The maps now lead from gapless number to old number, the reverse of compacting.
    renumber_cells(b, robot_map, scroll_map, sensor_map, false);
    return true;
}

// The lowest matching index wins. With at most max_boards boards the highest index is 254, so
// no_board (255) cannot be mistaken for a board.
int board_by_name(const world &w, const char *name) {
    for (int i = 0; i < w.board_count && i < static_cast<int>(w.boards.size()); i++)
        if (w.boards[i] && strcasecmp(w.boards[i]->name, name) == 0) return i;
    return no_board;
}

void world_clear_boards(world &w) {
    for (board *b : w.boards) board_free(b);
    w.boards.clear();
    w.board_count = w.board_capacity = 0;
    w.active_board = nullptr;
    // board_free skips slot 0, so the global robot is emptied here; its record is part of the
    // world and remains.
    robot_free_contents(w.world_robot);
    if (w.read_file) std::fclose(w.read_file);
    if (w.write_file) std::fclose(w.write_file);
    // Cleared so that a second call, as when world_shutdown follows an earlier clearing, does not
    // close the same files again.
    w.read_file = w.write_file = nullptr;
    w.loaded = 0;
}

// The lookups hold counter addresses, so they are wiped at once; holders of other addresses notice
// when the epoch differs from the one they stored.
void world_counters_freed(world &w) {
    std::memset(w.counter_lookups, 0, sizeof w.counter_lookups);
    w.counter_epoch++;
}

// A counter named "score" costs 48 + 5 + 1 = 54, and a string with a two-letter name and a
// capacity of 10 costs 48 + 2 + 1 + 10 = 61, 115 together. Null slots cost nothing.
void world_count_variable_bytes(world &w) {
    uint64_t total = 0;
    for (const counter *c : w.counter_list)
        if (c) total += variable_cost(std::strlen(c->name), 0);
    for (const string_var *s : w.string_list)
        if (s) total += variable_cost(std::strlen(s->name), s->capacity);
    w.variable_bytes = total;
}

// Leaves the boards and the open robot files alone: only the file names are blanked here, and
// world_clear_boards closes the files.
void world_clear_state(world &w) {
    w.vlayer_chars.clear();
    w.vlayer_chars.shrink_to_fit();
    w.vlayer_colors.clear();
    w.vlayer_colors.shrink_to_fit();
    for (counter *c : w.counter_list) {
        if (!c) continue;
        delete[] c->name;
        delete c;
    }
    w.counter_list.clear();
    w.counter_count = w.counter_capacity = 0;
    // Follows the freeing directly, so that no remembered lookup or memo is taken for a counter
    // that is gone.
    world_counters_freed(w);
    for (string_var *s : w.string_list) {
        if (!s) continue;
        delete[] s->name;
        delete[] s->value;
        delete s;
    }
    w.string_list.clear();
    w.string_count = w.string_capacity = 0;
    // Both lists are empty by now, so 0 is what world_count_variable_bytes would find.
    w.variable_bytes = 0;
    w.memory_error_reported = 0;
    w.sprite_list.clear();
    w.sprite_count = 0;
    w.spr_clist.clear();
    w.spr_collisions = 0;
    w.vlayer_size = w.vlayer_width = w.vlayer_height = 0;
    w.read_file_name[0] = 0;
    w.write_file_name[0] = 0;
    std::memset(w.world_sfx, 0, sizeof w.world_sfx);
    w.game_over = 0;
    w.bomb_strength = 1;
}

} // namespace vtl
