// Reading and writing the board, robot, scroll and sensor records.
#include "world/records.h"

#include <algorithm>
#include <cstring>

#include "things/things.h"
#include "world/robot_labels.h"

namespace vtl {

namespace {

// Fixed text fields are read raw; the last byte is forced to 0 so that a
// damaged field can never run into the bytes after it.
void read_field(byte_reader &in, char *field, size_t size) {
    in.read_bytes(field, size);
    field[size - 1] = 0;
}

// The first reason is kept. An inner reader can name the exact fault, and a caller may then add
// its general message without covering it.
void reject(std::string &why, const char *text) {
    if (why.empty()) why = text;
}

// Reads one run-encoded plane after checking that the file can hold it.
bool read_plane(byte_reader &in, std::vector<uint8_t> &plane, size_t area) {
    // The plane gets its full size before decoding, because rle_read writes straight into it.
    // Callers must have checked the area against their budget and the remaining bytes before this
    // allocation.
    plane.assign(area, 0);
    return rle_read(plane.data(), in, area);
}

} // namespace

// Returns 0, or 1 for damage with the reason in `why`. The robot may then be half filled, and
// freeing it is left to the caller. The fixed fields are read without a test after each, since a
// failed read yields zeros and `failed` stays set until it is tested once after the last of them.
int robot_read(byte_reader &in, bool is_save, robot &r, std::string &why) {
    robot_free_contents(r);
    int size = in.read_word();
    in.skip(2);
    read_field(in, r.name, sizeof r.name);
    r.glyph = static_cast<uint8_t>(in.read_byte());
    r.program_line = in.read_word();
    r.line_position = in.read_byte();
    r.cycle = in.read_byte();
    r.cycles_waited = in.read_byte();
    r.bullet_kind = static_cast<uint8_t>(in.read_byte());
    r.locked = static_cast<uint8_t>(in.read_byte());
    r.lava_walker = static_cast<uint8_t>(in.read_byte());
    r.walk_direction = in.read_byte();
    r.touched_from = in.read_byte();
    r.shot_from = in.read_byte();
    r.pos_x = in.read_word();
    r.pos_y = in.read_word();
    r.run_state = static_cast<uint8_t>(in.read_byte());
    in.skip(2);
    r.in_use = static_cast<uint8_t>(in.read_byte());
    r.loops = in.read_word();
    if (in.failed) {
        reject(why, "a robot record ends early");
        return 1;
    }
    // Only a save carries counters and a subroutine stack. A world file goes straight on to the
    // program, so reading with the wrong is_save would take program bytes for counters.
    if (is_save) {
        for (int &c : r.local_counters) c = in.read_dword();
        int32_t capacity = in.read_dword();
        int32_t depth = in.read_dword();
        if (in.failed) {
            reject(why, "a robot record ends early");
            return 1;
        }
        // The stack always keeps one free entry and never passes 65536.
        if (capacity < 1 || capacity > 65536 || depth < 0 || depth >= capacity ||
            static_cast<size_t>(capacity) * 4 > in.remaining()) {
            reject(why, "a robot's subroutine stack does not fit");
            return 1;
        }
        r.stack_capacity = capacity;
        r.stack_depth = depth;
        r.stack.resize(capacity);
        for (int32_t &e : r.stack) e = in.read_dword();
    } else {
        // A robot from a world file starts with zeroed counters and an empty stack of four
        // entries, which also clears whatever the reused robot held.
        std::memset(r.local_counters, 0, sizeof r.local_counters);
        r.stack_capacity = 4;
        r.stack_depth = 0;
        r.stack.assign(4, 0);
    }
    // The size came from the start of the record and can be up to 65535, so it is held against the
    // bytes left before the program is given room.
    if (static_cast<size_t>(size) > in.remaining()) {
        reject(why, "a robot program runs past the end of the file");
        return 1;
    }
    robot_resize_program(r, size);
    in.read_bytes(r.program.data(), size);
    if (in.failed) return 1;
    // Has to come last, as the labels are found in the program bytes just read.
    label_scan(r);
    return 0;
}

// Writes the fields in the order robot_read takes them; a change to one needs the same change in
// the other. World files and saves have the same fixed part, and only a save adds counters and
// stack after it.
void robot_write(const robot &r, byte_writer &out, bool is_save) {
    out.write_word(r.program_size);
    out.write_word(0);
    out.write_bytes(r.name, sizeof r.name);
    out.write_byte(r.glyph);
    if (is_save) {
        out.write_word(r.program_line);
        out.write_byte(r.line_position);
        out.write_byte(r.cycle);
        out.write_byte(r.cycles_waited);
        out.write_byte(r.bullet_kind);
        out.write_byte(r.locked);
        out.write_byte(r.lava_walker);
        out.write_byte(r.walk_direction);
        out.write_byte(r.touched_from);
        out.write_byte(r.shot_from);
    } else {
        // A world file stores every robot as one that has not run yet.
        out.write_word(1);
        // These three zeros stand for line_position, cycle and cycles_waited, the 1 for
        // bullet_kind, and the five zeros after it for locked through shot_from. Their count must
        // match the save branch, or the fields after them would shift.
        for (int i = 0; i < 3; i++) out.write_byte(0);
        out.write_byte(1);
        for (int i = 0; i < 5; i++) out.write_byte(0);
    }
    out.write_word(r.pos_x);
    out.write_word(r.pos_y);
    out.write_byte(is_save ? r.run_state : 0);
    out.write_word(0);
    out.write_byte(r.in_use);
    out.write_word(r.loops);
    if (is_save) {
        for (int c : r.local_counters) out.write_dword(c);
        out.write_dword(r.stack_capacity);
        out.write_dword(r.stack_depth);
        // The stack is written at its full stated capacity, with zeros where the vector is
        // shorter, because robot_read reads exactly that many entries.
        for (int32_t i = 0; i < r.stack_capacity; i++)
            out.write_dword(i < static_cast<int32_t>(r.stack.size()) ? r.stack[i] : 0);
    }
    // The length word has already been written as program_size, so a shorter program is padded
    // with zeros to keep the record in step with it.
    size_t n = std::min<size_t>(r.program_size, r.program.size());
    out.write_bytes(r.program.data(), n);
    for (size_t i = n; i < static_cast<size_t>(r.program_size); i++) out.write_byte(0);
}

// The size is checked against the remaining bytes before the text is resized, so a damaged length
// neither allocates for nothing nor cuts the text short. On failure the scroll stays with the
// caller to delete.
int scroll_read(byte_reader &in, scroll &s, std::string &why) {
    s.line_count = in.read_word();
    in.skip(2);
    int size = in.read_word();
    s.in_use = static_cast<uint8_t>(in.read_byte());
    if (in.failed || static_cast<size_t>(size) > in.remaining()) {
        reject(why, "a scroll record runs past the end of the file");
        return 1;
    }
    scroll_resize_text(s, size);
    in.read_bytes(s.text.data(), size);
    return 0;
}

void scroll_write(const scroll &s, byte_writer &out) {
    out.write_word(s.line_count);
    out.write_word(0);
    out.write_word(s.text_size);
    out.write_byte(s.in_use);
    // As with robot programs, the text is padded to the stated size so that the next record starts
    // where the reader expects it.
    size_t n = std::min<size_t>(s.text_size, s.text.size());
    out.write_bytes(s.text.data(), n);
    for (size_t i = n; i < static_cast<size_t>(s.text_size); i++) out.write_byte(0);
}

// The record has a fixed length, so one test of `failed` at its end covers all the fields.
int sensor_read(byte_reader &in, sensor &s, std::string &why) {
    read_field(in, s.name, sizeof s.name);
    s.glyph = static_cast<uint8_t>(in.read_byte());
    read_field(in, s.target_robot, sizeof s.target_robot);
    s.in_use = static_cast<uint8_t>(in.read_byte());
    if (in.failed) {
        reject(why, "a sensor record ends early");
        return 1;
    }
    return 0;
}

// Field order and widths mirror sensor_read; both take the widths from the struct, so resizing a
// name field changes the file format.
void sensor_write(const sensor &s, byte_writer &out) {
    out.write_bytes(s.name, sizeof s.name);
    out.write_byte(s.glyph);
    out.write_bytes(s.target_robot, sizeof s.target_robot);
    out.write_byte(s.in_use);
}

namespace {

// Reads the record body into b; 0 or 1 (damaged).
int board_body_read(byte_reader &in, bool is_save, size_t budget, board &b, std::string &why) {
    budget = std::min(budget, max_board_cells);
    in.skip(1);
    int overlay_width = 0, overlay_height = 0;
    // A 0 here announces an overlay section; another value is already the low byte of the board's
    // width and is left unread. This is why board_storable refuses a board without an overlay
    // whose width has a low byte of 0.
    if (in.remaining() >= 1 && in.data[in.pos] == 0) {
        in.skip(1);
        b.overlay_mode = in.read_byte();
        overlay_width = in.read_word();
        overlay_height = in.read_word();
        size_t area = static_cast<size_t>(overlay_width) * overlay_height;
        // The budget is tested ahead of the fit, because a run encoding can describe a great many
        // cells in few bytes and would pass the second test alone.
        if (!in.failed && area > budget) {
            reject(why, "a board's overlay holds more cells than the world has room for");
            return 1;
        }
        if (in.failed || 2 * rle_min_bytes(area) > in.remaining()) {
            reject(why, "a board's overlay does not fit in the file");
            return 1;
        }
        if (!read_plane(in, b.overlay_char_plane, area)) {
            reject(why, "a board's overlay is damaged");
            return 1;
        }
        // Width and height are written again before every plane. The first pair has been used, so
        // the repeats are stepped over unread.
        in.skip(4);
        if (!read_plane(in, b.overlay_color_plane, area)) {
            reject(why, "a board's overlay is damaged");
            return 1;
        }
        // An overlay section of mode 0 describes no overlay; the planes exist
        // only beside a mode, so nothing later takes them for the board's.
        if (b.overlay_mode == 0) {
            b.overlay_char_plane.clear();
            b.overlay_color_plane.clear();
        }
    } else {
        b.overlay_mode = 0;
    }
    b.width = in.read_word();
    b.height = in.read_word();
    size_t area = static_cast<size_t>(b.width) * b.height;
    if (!in.failed && area > budget) {
        reject(why, "a board holds more cells than the world has room for");
        return 1;
    }
    // Six planes of this area need at least this many bytes, so a size that cannot be true is
    // refused before memory is set aside for it.
    if (in.failed || 6 * rle_min_bytes(area) > in.remaining()) {
        reject(why, "a board's planes do not fit in the file");
        return 1;
    }
    // Overlay and board are indexed by the same kind of offset, so planes of different sizes are
    // treated as damage.
    if (b.overlay_mode != 0 && (overlay_width != b.width || overlay_height != b.height)) {
        reject(why, "a board's overlay differs in size from the board");
        return 1;
    }
    std::vector<uint8_t> *planes[6] = {&b.id_plane,       &b.color_plane,       &b.param_plane,
                                       &b.under_id_plane, &b.under_color_plane, &b.under_param_plane};
    for (int i = 0; i < 6; i++) {
        // The first plane's width and height were read above; each later plane has its own four
        // bytes of them in front.
        if (i > 0) in.skip(4);
        if (!read_plane(in, *planes[i], area)) {
            reject(why, "a board's planes are damaged");
            return 1;
        }
    }
    // Every table indexed by thing id has 128 entries; an id beyond them is
    // damage, not a thing.
    for (const std::vector<uint8_t> *ids : {&b.id_plane, &b.under_id_plane}) {
        for (uint8_t id : *ids) {
            if (id >= thing_total) {
                reject(why, "a board holds a thing id above 127");
                return 1;
            }
        }
    }
    // The file holds 13 characters and no terminator, so the closing zero is set here.
    in.read_bytes(b.mod_name, 13);
    b.mod_name[13] = 0;
    int32_t *settings[] = {&b.view_x,           &b.view_y,           &b.view_width,
                           &b.view_height,      &b.shooting_allowed, &b.bombing_allowed,
                           &b.fire_burns_brown, &b.fire_burns_space, &b.fire_burns_fakes,
                           &b.fire_burns_trees, &b.explosion_leaves, &b.saving_rule,
                           &b.forest_turns_to,  &b.bombs_collectable, &b.fire_burns_forever};
    static_assert(sizeof settings / sizeof settings[0] == 15, "item 10 holds 15 bytes");
    // The array's order is the order in the file, one byte each. board_write has the same list,
    // and the two must be changed together.
    for (int32_t *f : settings) *f = in.read_byte();
    for (int32_t &e : b.exits) e = in.read_byte();
    b.restart_when_hurt = in.read_byte();
    b.board_time_limit = in.read_word();
    b.last_key_pressed = in.read_byte();
    b.input_number = in.read_word();
    b.input_length = in.read_byte();
    read_field(in, b.input_text, sizeof b.input_text);
    b.player_dirs = in.read_byte();
    read_field(in, b.bottom_message, sizeof b.bottom_message);
    b.message_timer = in.read_byte();
    b.lazer_wall_start = in.read_byte();
    b.message_row = in.read_byte();
    // The cast restores the sign that a byte read loses: 255 becomes -1.
    b.message_column = static_cast<int8_t>(in.read_byte());
    b.view_scroll_x = in.read_sword();
    b.view_scroll_y = in.read_sword();
    b.view_lock_x = in.read_sword();
    b.view_lock_y = in.read_sword();
    b.no_move_ns = in.read_byte();
    b.no_move_ew = in.read_byte();
    b.no_attack = in.read_byte();
    b.mod_volume = in.read_byte();
    b.mod_volume_step = in.read_byte();
    b.mod_volume_target = in.read_byte();
    // One test covers the whole run of fixed fields, and it comes before the counts are used to
    // build the lists.
    if (in.failed) {
        reject(why, "a board record ends early");
        return 1;
    }

    int n = in.read_byte();
    // One slot more than the count, because things refer to robots by numbers from 1 and slot 0
    // stays null.
    b.robots.assign(n + 1, nullptr);
    b.robots_by_name.clear();
    b.robot_count = b.robot_capacity = n;
    for (int i = 1; i <= n; i++) {
        // The robot is not yet owned by the board while it is being read, so a failure has to free
        // it here; those already stored are freed along with the board.
        robot *r = robot_new();
        if (robot_read(in, is_save, *r, why) != 0) {
            robot_free(r);
            reject(why, "a robot record is damaged");
            return 1;
        }
        // A record not in use leaves its slot null, so the robots after it keep their numbers and
        // the params on the board still point at the right ones.
        if (r->in_use) {
            b.robots[i] = r;
            b.robots_by_name.push_back(r);
        } else {
            robot_free(r);
        }
    }
    // The name list was filled in record order, so it is sorted once when it is complete.
    sort_robots_by_name(b);

    int m = in.read_byte();
    b.scrolls.assign(m + 1, nullptr);
    b.scroll_count = b.scroll_capacity = m;
    for (int j = 1; j <= m; j++) {
        scroll *s = scroll_new();
        // The record is deleted here on failure, as the board does not hold it yet. scroll_read
        // has already given the reason.
        if (scroll_read(in, *s, why) != 0) {
            delete s;
            return 1;
        }
        if (s->in_use)
            b.scrolls[j] = s;
        else
            delete s;
    }

    int k = in.read_byte();
    b.sensors.assign(k + 1, nullptr);
    b.sensor_count = b.sensor_capacity = k;
    for (int j = 1; j <= k; j++) {
        sensor *s = sensor_new();
        if (sensor_read(in, *s, why) != 0) {
            delete s;
            return 1;
        }
        if (s->in_use)
            b.sensors[j] = s;
        else
            delete s;
    }
    // Catches a count byte that lay past the end: it reads as 0, the loop does not run, and
    // without this test the board would pass for complete.
    if (in.failed) {
        reject(why, "a board record ends early");
        return 1;
    }
    return 0;
}

} // namespace

// Reads one entry of the board table, a size and an offset. A size of 0 means no board there: the
// result is 0 with `out` null, so callers must test `out` as well as the return value.
int board_read(byte_reader &in, bool is_save, board *&out, std::string &why) {
    out = nullptr;
    int32_t size = in.read_dword();
    int32_t offset = in.read_dword();
    if (in.failed) {
        reject(why, "the board table ends early");
        return 1;
    }
    if (size == 0) return 0;
    // The offset is held against the file size first, so the subtraction cannot wrap. Comparing
    // the size with what is left also avoids adding two large numbers: in a file of 1000 bytes,
    // offset 900 accepts a size up to 100.
    if (size < 0 || offset < 0 || static_cast<size_t>(offset) > in.size ||
        static_cast<size_t>(size) > in.size - offset) {
        reject(why, "a board record lies outside the file");
        return 1;
    }
    // The record is read through a view of exactly its own bytes, so a size
    // that is too small shows as damage instead of reading the next record.
    byte_reader record{in.data + offset, static_cast<size_t>(size), 0, false};
    return board_record_read(record, is_save, max_world_cells, out, why);
}

// On success the caller owns the board in `out`. A board with no width or no height is freed and
// gives null with 0, the same answer as an empty table entry; damage gives null with 1.
int board_record_read(byte_reader &record, bool is_save, size_t cell_budget, board *&out, std::string &why) {
    out = nullptr;
    board *b = board_new();
    if (board_body_read(record, is_save, cell_budget, *b, why) != 0) {
        board_free(b);
        return 1;
    }
    if (b->width == 0 || b->height == 0) {
        board_free(b);
        return 0;
    }
    out = b;
    return 0;
}

// Without an overlay the width's low byte comes where the reader looks for the 0 that opens an
// overlay section. Width 256 is stored as 0, 1 and would be misread, while width 80 or 257 is told
// apart. With an overlay the marker is written outright and the width does not matter.
bool board_storable(const board &b) { return b.overlay_mode != 0 || (b.width & 0xFF) != 0; }

// Mirrors board_body_read field by field and returns the number of bytes added, the size a board
// table entry needs. The board should have passed board_storable first, as that is not tested
// here.
size_t board_write(const board &b, byte_writer &out, bool is_save) {
    size_t start = out.pos();
    size_t area = static_cast<size_t>(b.width) * b.height;
    out.write_byte(0);
    // Writes the size before each plane, as the reader expects. A plane shorter than the board is
    // completed with zeros in a copy, so rle_write never reads past its end and the board itself
    // stays unchanged.
    auto plane = [&](const std::vector<uint8_t> &p) {
        out.write_word(b.width);
        out.write_word(b.height);
        if (p.size() >= area)
            rle_write(p.data(), out, area);
        else {
            std::vector<uint8_t> filled(p);
            filled.resize(area, 0);
            rle_write(filled.data(), out, area);
        }
    };
    // The section is left out for mode 0, and its leading 0 is the marker the reader looks for.
    if (b.overlay_mode != 0) {
        out.write_byte(0);
        out.write_byte(b.overlay_mode);
        plane(b.overlay_char_plane);
        plane(b.overlay_color_plane);
    }
    plane(b.id_plane);
    plane(b.color_plane);
    plane(b.param_plane);
    plane(b.under_id_plane);
    plane(b.under_color_plane);
    plane(b.under_param_plane);
    out.write_bytes(b.mod_name, 13);
    const int32_t settings[] = {b.view_x,           b.view_y,           b.view_width,
                                b.view_height,      b.shooting_allowed, b.bombing_allowed,
                                b.fire_burns_brown, b.fire_burns_space, b.fire_burns_fakes,
                                b.fire_burns_trees, b.explosion_leaves, b.saving_rule,
                                b.forest_turns_to,  b.bombs_collectable, b.fire_burns_forever};
    // Each setting is cut to its low 8 bits, so values outside 0..255 do not come back as they
    // were.
    for (int32_t v : settings) out.write_byte(v);
    for (int32_t e : b.exits) out.write_byte(e);
    out.write_byte(b.restart_when_hurt);
    out.write_word(b.board_time_limit);
    out.write_byte(b.last_key_pressed);
    out.write_word(b.input_number);
    out.write_byte(b.input_length);
    out.write_bytes(b.input_text, sizeof b.input_text);
    out.write_byte(b.player_dirs);
    out.write_bytes(b.bottom_message, sizeof b.bottom_message);
    out.write_byte(b.message_timer);
    out.write_byte(b.lazer_wall_start);
    out.write_byte(b.message_row);
    out.write_byte(b.message_column);
    out.write_word(b.view_scroll_x);
    out.write_word(b.view_scroll_y);
    out.write_word(b.view_lock_x);
    out.write_word(b.view_lock_y);
    out.write_byte(b.no_move_ns);
    out.write_byte(b.no_move_ew);
    out.write_byte(b.no_attack);
    out.write_byte(b.mod_volume);
    out.write_byte(b.mod_volume_step);
    out.write_byte(b.mod_volume_target);

    // Each count is a single byte, which limits a board to 255 robots, and likewise scrolls and
    // sensors.
    out.write_byte(b.robot_count);
    for (int i = 1; i <= b.robot_count; i++) robot_write(*b.robots[i], out, is_save);
    out.write_byte(b.scroll_count);
    for (int i = 1; i <= b.scroll_count; i++) scroll_write(*b.scrolls[i], out);
    out.write_byte(b.sensor_count);
    for (int i = 1; i <= b.sensor_count; i++) sensor_write(*b.sensors[i], out);
    return out.pos() - start;
}

} // namespace vtl
