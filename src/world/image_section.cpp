// Writing and reading image sections, and the overlay planes they may
// switch on.
#include "world/image_section.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/atomic_write.h"
#include "platform/bounded_read.h"
#include "things/things.h"
#include "world/board_slots.h"
#include "world/cells.h"
#include "world/records.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

bool is_robot_id(int id) { return id == thing_robot || id == thing_pushable_robot; }
bool is_scroll_id(int id) { return id == thing_scroll || id == thing_sign; }
// Cells whose parameter names a record of the board (or the player).
bool names_record(int id) {
    return is_robot_id(id) || is_scroll_id(id) || id == thing_sensor || id == thing_player;
}

// Number 0 and numbers past the table give null, as does an empty slot. encode_board then saves
// such a robot cell by its looks only.
robot *robot_at(board &b, int n) {
    return n >= 1 && n < static_cast<int>(b.robots.size()) ? b.robots[n] : nullptr;
}

// Cuts a rectangle at (x, y) to an area; false when the corner is outside.
bool cut_to(int &x, int &y, int &width, int &height, int area_width, int area_height) {
    // The corner test must come first: it leaves at least one column and row to the right and
    // below, which keeps the clamp limits in order. At x = 70 in an area 80 wide, a width of 20
    // becomes 10, and a width of 0 becomes 1.
    if (x < 0 || y < 0 || x >= area_width || y >= area_height) return false;
    width = std::clamp(width, 1, area_width - x);
    height = std::clamp(height, 1, area_height - y);
    return true;
}

// Sixteen bytes: the mark, width at 4, height at 6, the offset of the robot records at 8, their
// count at 12, the pairs flag at 13, the saved-form flag at 14 and a spare byte. Offset, count and
// saved form start as 0 and are filled in by encode_board when there are robots.
void write_header(byte_writer &out, int width, int height, bool pairs) {
    out.write_bytes("VTM2", 4);
    out.write_word(width);
    out.write_word(height);
    out.write_dword(0);
    out.write_byte(0);
    out.write_byte(pairs ? 1 : 0);
    out.write_byte(0);
    out.write_byte(0);
}

// Writes six bytes per cell, row by row, then the records of the robots met on the way. The
// records carry no cell position of their own in this layout: the nth one belongs to the nth robot
// cell, so both must keep the same order.
void encode_board(world &w, board &b, int x, int y, int width, int height, bool saved_form,
                  byte_writer &out) {
    std::vector<robot *> noted;
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            int at = (y + row) * b.width + x + column;
            int id = b.id_plane[at];
            robot *r = is_robot_id(id) ? robot_at(b, b.param_plane[at]) : nullptr;
            if (r) {
                out.write_byte(id);
                // The slot number means nothing on another board, so 0 is written; place_robots
                // fills in the new number after loading.
                out.write_byte(0);
                out.write_byte(b.color_plane[at]);
                noted.push_back(r);
            } else if (names_record(id)) {
                // Their records cannot travel: what stays is how the cell looks.
                out.write_byte(thing_custom_block);
                out.write_byte(cell_char(w, b, at));
                out.write_byte(cell_color(w, b, at));
            } else {
                out.write_byte(id);
                out.write_byte(b.param_plane[at]);
                out.write_byte(b.color_plane[at]);
            }
            out.write_byte(b.under_id_plane[at]);
            out.write_byte(b.under_param_plane[at]);
            out.write_byte(b.under_color_plane[at]);
        }
    }
    // Without robots the header keeps its zero offset and count, which vtm_parse takes as no
    // records.
    if (noted.empty()) return;
    // The records start where the cells end. The writer's position equals the file offset only
    // because vtm_encode empties the buffer before writing the header.
    out.patch_dword(8, static_cast<int32_t>(out.pos()));
    out.data[12] = static_cast<uint8_t>(noted.size());
    out.data[14] = saved_form ? 1 : 0;
    for (const robot *r : noted) robot_write(*r, out, saved_form);
}

void encode_grid(const char_grid &g, int x, int y, int width, int height, byte_writer &out) {
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            size_t at = static_cast<size_t>(y + row) * g.width + x + column;
            out.write_byte(g.chars[at]);
            out.write_byte(g.colors[at]);
        }
    }
}

// ---- Pasting

void clear_cell_records(board &b, int at) {
    // Removes the records that the cell's old contents refer to. It reads the planes to find them,
    // so it has to run before the cell is overwritten. A robot parameter of 0 names no record and
    // is skipped.
    int id = b.id_plane[at], p = b.param_plane[at];
    if (id == thing_sensor) sensor_delete(b, p);
    else if (is_scroll_id(id)) scroll_delete(b, p);
    else if (is_robot_id(id) && p >= 1) robot_clear(b, p);
    // A sensor under the player would be left without a cell.
    if (b.under_id_plane[at] == thing_sensor) sensor_delete(b, b.under_param_plane[at]);
}

// Writes both layers directly, with none of place_thing_at's stacking. The arguments go id,
// parameter, colour, as in the file, while place_thing takes the colour before the parameter.
void set_cell(board &b, int at, int id, int param, int color, int under_id, int under_param,
              int under_color) {
    b.id_plane[at] = static_cast<uint8_t>(id);
    b.param_plane[at] = static_cast<uint8_t>(param);
    b.color_plane[at] = static_cast<uint8_t>(color);
    b.under_id_plane[at] = static_cast<uint8_t>(under_id);
    b.under_param_plane[at] = static_cast<uint8_t>(under_param);
    b.under_color_plane[at] = static_cast<uint8_t>(under_color);
}

// One six-byte cell onto the board. Ids whose parameter names a record can
// only come from a file we did not write (saving turns them into
// CustomBlocks); their number would name some other record of this board,
// so such a top becomes a Space and such an under layer an empty one.
void paste_board_cell(board &b, int at, const uint8_t *c) {
    int id = c[0], param = c[1], color = c[2];
    int under_id = c[3], under_param = c[4], under_color = c[5];
    if (is_robot_id(id)) param = 0; // numbered when its record is placed
    else if (names_record(id)) id = thing_space, param = 0, color = 7;
    if (names_record(under_id)) under_id = thing_space, under_param = 0, under_color = 7;
    set_cell(b, at, id, param, color, under_id, under_param, under_color);
}

// Pairs the nth record with the nth entry of places and takes over every record: each one ends up
// in the board's table or is freed.
void place_robots(board &b, vtm_section &s, const std::vector<int> &places) {
    size_t n = 0;
    for (; n < s.robots.size(); n++) {
        robot *r = s.robots[n];
        // The section gives the pointer up before anything else happens, so a later
        // vtm_section_free cannot free a robot that the board now owns.
        s.robots[n] = nullptr;
        int at = n < places.size() ? places[n] : -1;
        if (at < 0 || !is_robot_id(b.id_plane[at])) {
            robot_free(r);
            continue;
        }
        // With no slot left the record is dropped and its cell turned into a space, since a robot
        // cell without a record must not remain. The under layer is kept.
        int slot = robot_new_slot(b);
        if (slot < 0) {
            robot_free(r);
            set_cell(b, at, thing_space, 0, 7, b.under_id_plane[at], b.under_param_plane[at],
                     b.under_color_plane[at]);
            continue;
        }
        r->pos_x = at % b.width;
        r->pos_y = at / b.width;
        r->in_use = 1;
        // robot_new_slot leaves the slot empty, so it must be filled before the next call or the
        // same number would be returned again. Slots go no higher than 255, so the number fits the
        // parameter byte.
        b.robots[slot] = r;
        name_insert(b, r);
        b.param_plane[at] = static_cast<uint8_t>(slot);
    }
    // Robot cells the file gave no record stand for no robot.
    for (size_t i = n; i < places.size(); i++)
        if (places[i] >= 0 && is_robot_id(b.id_plane[places[i]]) && b.param_plane[places[i]] == 0)
            set_cell(b, places[i], thing_space, 0, 7, b.under_id_plane[places[i]],
                     b.under_param_plane[places[i]], b.under_color_plane[places[i]]);
    s.robots.clear();
}

void apply_to_board(board &b, vtm_section &s, int x, int y) {
    // The part of the section that fits on the board: 30 columns pasted at x = 90 on a board 100
    // wide leave 10. vtm_apply has already checked that the corner is inside, so both counts are
    // positive for a section that has cells.
    int columns = std::min(s.width, b.width - x), rows = std::min(s.height, b.height - y);
    int size = s.pairs ? vtm_pair_bytes : vtm_board_cell_bytes;
    // One entry per robot cell of the section, in the file's order: where
    // its record goes, or -1 to discard it.
    std::vector<int> places;
    // Goes over the whole section, including cells that are cut off, because robot cells must be
    // counted exactly as the file wrote them. Skipping one would shift every later record onto the
    // wrong robot.
    for (int row = 0; row < s.height; row++) {
        for (int column = 0; column < s.width; column++) {
            const uint8_t *c = &s.cells[(static_cast<size_t>(row) * s.width + column) * size];
            bool copied = row < rows && column < columns;
            int at = copied ? (y + row) * b.width + x + column : -1;
            if (!s.pairs && is_robot_id(c[0])) places.push_back(at);
            if (!copied) continue;
            // A paste never overwrites the player. If the section has a robot for this cell, its
            // place was added just above and is now set to -1, so that its record is discarded.
            // Comparing with at makes sure an earlier robot's place is not touched.
            if (b.id_plane[at] == thing_player) {
                if (!places.empty() && places.back() == at) places.back() = -1;
                continue;
            }
            clear_cell_records(b, at);
            // A pair has no id, so it becomes a CustomBlock with the character as its parameter
            // and nothing beneath it.
            if (s.pairs) set_cell(b, at, thing_custom_block, c[0], c[1], 0, 0, 0);
            else paste_board_cell(b, at, c);
        }
    }
    // Slots are looked for only when the whole area has been copied and the old records in it
    // cleared.
    place_robots(b, s, places);
}

void apply_to_grid(const char_grid &g, const vtm_section &s, int x, int y) {
    // The grid is only a view: const covers its pointers and sizes, while the cells they lead to
    // belong to the board or world and are changed here.
    int columns = std::min(s.width, g.width - x), rows = std::min(s.height, g.height - y);
    int size = s.pairs ? vtm_pair_bytes : vtm_board_cell_bytes;
    // Board cells give their parameter as the character and their colour.
    int char_at = s.pairs ? 0 : 1, color_at = s.pairs ? 1 : 2;
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            const uint8_t *c = &s.cells[(static_cast<size_t>(row) * s.width + column) * size];
            size_t at = static_cast<size_t>(y + row) * g.width + x + column;
            g.chars[at] = c[char_at];
            g.colors[at] = c[color_at];
        }
    }
}

} // namespace

// ---- Grids and the overlay

char_grid overlay_grid(board &b) {
    // An empty grid, with null chars, tells callers there is no usable overlay. Otherwise the
    // result points into the board's own planes and is valid only until they are resized, so
    // ensure_overlay must run before this and not after.
    size_t area = static_cast<size_t>(b.width) * b.height;
    if (b.width <= 0 || b.overlay_char_plane.size() < area || b.overlay_color_plane.size() < area) return {};
    return {b.overlay_char_plane.data(), b.overlay_color_plane.data(), b.width, b.height};
}

char_grid vlayer_grid(world &w) {
    if (w.vlayer_width <= 0 || w.vlayer_height <= 0) return {};
    size_t held = std::min(w.vlayer_chars.size(), w.vlayer_colors.size());
    // Limits the height to the full rows that both planes really hold: 80 columns with 2000 cells
    // held give 25 rows, even if the layer claims 30. The width test above also keeps this from
    // dividing by zero.
    int rows = static_cast<int>(std::min<size_t>(w.vlayer_height, held / w.vlayer_width));
    if (rows <= 0) return {};
    return {w.vlayer_chars.data(), w.vlayer_colors.data(), w.vlayer_width, rows};
}

void set_overlay_mode(board &b, int mode) {
    size_t area = static_cast<size_t>(std::max(b.width, 0)) * std::max(b.height, 0);
    // Planes that already have the right size are kept, so changing from one nonzero mode to
    // another does not lose the drawing. Any other size starts afresh as spaces in colour 7; mode
    // 0 discards the contents.
    if (mode != 0 && (b.overlay_char_plane.size() != area || b.overlay_color_plane.size() != area)) {
        b.overlay_char_plane.assign(area, 32);
        b.overlay_color_plane.assign(area, 7);
    } else if (mode == 0) {
        b.overlay_char_plane.clear();
        // clear alone would keep the memory reserved; this asks for it to be given back.
        b.overlay_char_plane.shrink_to_fit();
        b.overlay_color_plane.clear();
        b.overlay_color_plane.shrink_to_fit();
    }
    b.overlay_mode = mode;
}

void ensure_overlay(board &b) {
    // An overlay that is off is switched on in mode 3. One that is on but whose planes are too
    // small keeps its mode and only gets new planes.
    if (b.overlay_mode == 0 || !overlay_grid(b).chars) set_overlay_mode(b, b.overlay_mode == 0 ? 3 : b.overlay_mode);
}

// ---- Saving

bool vtm_encode(world &w, int x, int y, int width, int height, int source, bool saved_form,
                byte_writer &out) {
    board *b = w.active_board;
    // Emptied first, so header offsets count from the start of the file and a caller gets an empty
    // buffer when this returns false.
    out.data.clear();
    if (source == vtm_board || source == vtm_displayed) {
        if (!b || !cut_to(x, y, width, height, b->width, b->height)) return false;
        write_header(out, width, height, source == vtm_displayed);
        if (source == vtm_board) {
            encode_board(w, *b, x, y, width, height, saved_form, out);
            return true;
        }
        for (int row = 0; row < height; row++) {
            for (int column = 0; column < width; column++) {
                int at = (y + row) * b->width + x + column;
                out.write_byte(cell_char(w, *b, at));
                out.write_byte(cell_color(w, *b, at));
            }
        }
        return true;
    }
    char_grid g;
    if (source == vtm_overlay) {
        if (!b) return false;
        // Saving from the overlay changes the board if its overlay was off: it is switched on,
        // blank, and that blank area is what gets saved.
        ensure_overlay(*b);
        g = overlay_grid(*b);
    } else if (source == vtm_vlayer) {
        g = vlayer_grid(w);
    }
    if (!g.chars || !cut_to(x, y, width, height, g.width, g.height)) return false;
    write_header(out, width, height, true);
    encode_grid(g, x, y, width, height, out);
    return true;
}

int vtm_save(world &w, const char *path, int x, int y, int width, int height, int source,
             int saved_form) {
    byte_writer out;
    // The section is built completely in memory first, so a bad rectangle or source fails before
    // the file at path is touched.
    if (!vtm_encode(w, x, y, width, height, source, saved_form != 0, out)) return write_failed;
    return write_file_atomically(path, out.data.data(), out.data.size());
}

// ---- Loading

void vtm_section_free(vtm_section &s) {
    for (robot *r : s.robots) robot_free(r);
    s.robots.clear();
    s.cells.clear();
}

int vtm_parse(const uint8_t *data, size_t size, vtm_section &out) {
    // Frees the robots of a section that is being reused; the assignment that follows would
    // otherwise drop the only pointers to them.
    vtm_section_free(out);
    out = vtm_section{};
    if (size < 4) return vtm_unknown;
    bool old = std::memcmp(data, "VTMX", 4) == 0;
    if (!old && std::memcmp(data, "VTM2", 4) != 0) return vtm_unknown;
    byte_reader in{data, size, 4, false};
    size_t robot_offset = 0;
    int robot_count = 0;
    // The VTMX form has single bytes for width and height and no robots or pairs, so the remaining
    // fields stay as reset. Its cells still start at the same header size as in the newer form.
    if (old) {
        out.width = in.read_byte();
        out.height = in.read_byte();
    } else {
        out.width = in.read_word();
        out.height = in.read_word();
        robot_offset = static_cast<uint32_t>(in.read_dword());
        robot_count = in.read_byte();
        out.pairs = in.read_byte() == 1;
        out.saved_form = in.read_byte() == 1;
    }
    // Reads past the end only gave zeros, so a header cut short is caught here. The test also has
    // to precede the subtraction below, which would wrap around for a smaller size.
    if (size < vtm_header_size) return vtm_damaged;
    // A 10 by 5 section needs 300 bytes as board cells and 100 as pairs.
    size_t bytes = static_cast<size_t>(out.width) * out.height * (out.pairs ? vtm_pair_bytes : vtm_board_cell_bytes);
    if (bytes > size - vtm_header_size) return vtm_damaged;
    out.cells.assign(data + vtm_header_size, data + vtm_header_size + bytes);
    if (!out.pairs) {
        for (size_t i = 0; i < out.cells.size(); i += vtm_board_cell_bytes) {
            // Bytes 0 and 3 of a cell are the top and under ids. They are checked here because
            // paste_board_cell stores them as they come. Pairs are not checked, as their first
            // byte is a character and may have any value.
            if (out.cells[i] >= thing_total || out.cells[i + 3] >= thing_total) {
                out.cells.clear();
                return vtm_damaged;
            }
        }
    }
    // Robot records only go with board cells.
    if (out.pairs || robot_offset == 0) robot_count = 0;
    if (robot_count > 0 && !in.seek(robot_offset)) {
        out.cells.clear();
        return vtm_damaged;
    }
    for (int i = 0; i < robot_count; i++) {
        robot *r = robot_new();
        std::string why;
        // Added to the section before it is read, so that when reading fails vtm_section_free also
        // frees this half-read robot along with the earlier ones.
        out.robots.push_back(r);
        if (robot_read(in, out.saved_form, *r, why) != 0) {
            vtm_section_free(out);
            return vtm_damaged;
        }
    }
    return vtm_ok;
}

// Uses the section up: whatever the destination, and even if nothing is pasted, it is empty
// afterwards.
void vtm_apply(world &w, vtm_section &s, int x, int y, int destination) {
    board *b = w.active_board;
    if (destination == vtm_board) {
        if (b && x >= 0 && y >= 0 && x < b->width && y < b->height) apply_to_board(*b, s, x, y);
    } else if (destination == vtm_overlay || destination == vtm_vlayer) {
        // The overlay is switched on only if the corner lies on the board, so a paste that will be
        // refused does not change the overlay mode.
        if (destination == vtm_overlay && b && x >= 0 && y >= 0 && x < b->width && y < b->height)
            ensure_overlay(*b);
        char_grid g = destination == vtm_overlay ? (b ? overlay_grid(*b) : char_grid{}) : vlayer_grid(w);
        if (g.chars && x >= 0 && y >= 0 && x < g.width && y < g.height) apply_to_grid(g, s, x, y);
    }
    // A paste onto the board has already handed its robots over or freed them. For the other
    // destinations, and for a refused paste, the records are freed here.
    vtm_section_free(s);
}

int vtm_load(world &w, const char *path, int x, int y, int destination) {
    std::vector<uint8_t> data;
    if (read_regular_file(path, vtm_file_limit, data) != file_ok) return 0;
    vtm_section s;
    int status = vtm_parse(data.data(), data.size(), s);
    // Parsing finishes before anything is applied, so a damaged or unknown file leaves the world
    // as it was. vtm_parse has then freed any robots it had read.
    if (status != vtm_ok) return status;
    vtm_apply(w, s, x, y, destination);
    return 0;
}

} // namespace vtl
