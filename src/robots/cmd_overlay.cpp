// Robot commands for the overlay, block copies and image files: switching
// the overlay, writing into it, copying blocks between the board, the
// overlay, the virtual layer, strings and image files, and pasting image
// files.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "counters/strings.h"
#include "engine/placing.h"
#include "platform/confined_files.h"
#include "platform/paths.h"
#include "robots/block_copy.h"
#include "robots/board_ops.h"
#include "robots/cmd_board.h"
#include "robots/cmd_graphics.h"
#include "robots/interpreter.h"
#include "world/image_section.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// The commands below pass 1 for on, 2 for static and 3 for transparent, always for the active
// board.
result overlay_mode(turn_state &t, int mode) {
    set_overlay_mode(*t.w.active_board, mode);
    return done;
}

// The overlay to write into, switched on (transparent) when the board has
// none; null only for a board of no cells.
char_grid writable_overlay(turn_state &t) {
    // The overlay has to exist before its grid is taken, so that a write command also works on a
    // board that had none.
    ensure_overlay(*t.w.active_board);
    return overlay_grid(*t.w.active_board);
}

// A selector half of 16 stands for any colour in that half. With fg 16 and bg 1 the colour 0x1E
// matches, since 0x1E >> 4 is 1 and the foreground is not looked at.
bool colour_matches(color_selector s, int color) {
    return (s.fg == 16 || (color & 15) == s.fg) && (s.bg == 16 || (color >> 4) == s.bg);
}

} // namespace

result cmd_overlay_on(turn_state &t) { return overlay_mode(t, 1); }
result cmd_overlay_static(turn_state &t) { return overlay_mode(t, 2); }
result cmd_overlay_transparent(turn_state &t) { return overlay_mode(t, 3); }

result cmd_put_overlay(turn_state &t) {
    int color = argument_color(t, 0), ch = argument_value(t, 1);
    int x = argument_value(t, 2), y = argument_value(t, 3);
    // The "rel" prefix is applied to x and y together, so both arguments must have been read by
    // now.
    rel_apply_single(t.w, t.x, t.y, x, y);
    char_grid g = writable_overlay(t);
    if (!g.chars || x < 0 || y < 0) return done;
    // Cells lie row by row: at width 80 the cell (5, 2) has index 2 * 80 + 5 = 165.
    size_t at = static_cast<size_t>(y) * g.width + x;
    g.chars[at] = static_cast<uint8_t>(ch);
    // The old colour of the cell goes into color_combine, because a "?" half of the argument keeps
    // that half of it.
    g.colors[at] = static_cast<uint8_t>(color_combine(color, g.colors[at]));
    return done;
}

namespace {

// Every overlay cell whose colour matches c1 (and whose character is h1,
// when one is given) takes c2 combined with its colour, and h2.
result change_overlay(turn_state &t, int c1, int h1, int c2, int h2) {
    char_grid g = writable_overlay(t);
    color_selector s = color_select(c1);
    // There is no null check here: the loop relies on the area being 0 when the grid has no cells.
    size_t area = static_cast<size_t>(g.width) * g.height;
    for (size_t at = 0; at < area; at++) {
        // A negative h1 accepts every character, which is how the colour-only command shares this
        // loop.
        if (!colour_matches(s, g.colors[at]) || (h1 >= 0 && g.chars[at] != (h1 & 255))) continue;
        // A negative h2 leaves the character as it is, while the colour is still changed.
        if (h2 >= 0) g.chars[at] = static_cast<uint8_t>(h2);
        g.colors[at] = static_cast<uint8_t>(color_combine(c2, g.colors[at]));
    }
    return done;
}

} // namespace

result cmd_change_overlay_char(turn_state &t) {
    // The mask keeps both characters within 0 to 255, so an argument of -1 means character 255 and
    // cannot be mistaken for the "no character" value of change_overlay.
    int c1 = argument_color(t, 0), h1 = argument_value(t, 1) & 255;
    int c2 = argument_color(t, 2), h2 = argument_value(t, 3) & 255;
    return change_overlay(t, c1, h1, c2, h2);
}

result cmd_change_overlay_color(turn_state &t) {
    int c1 = argument_color(t, 0), c2 = argument_color(t, 1);
    return change_overlay(t, c1, -1, c2, -1);
}

result cmd_write_overlay(turn_state &t) {
    // The low eight bits replace the colour of each cell outright; unlike the single-cell command,
    // nothing is combined with the old colour.
    int color = argument_color(t, 0) & 255;
    char text[interp_size];
    argument_interpolated(t, 1, text);
    int x = argument_value(t, 2), y = argument_value(t, 3);
    rel_apply_single(t.w, t.x, t.y, x, y);
    char_grid g = writable_overlay(t);
    if (!g.chars || x < 0 || y < 0) return done;
    // Text stops at the right edge and does not wrap: on a grid 80 wide, "HELLO" at x = 78 writes
    // only "H" and "E".
    for (int i = 0; text[i] && x + i < g.width; i++) {
        size_t at = static_cast<size_t>(y) * g.width + x + i;
        g.chars[at] = static_cast<uint8_t>(text[i]);
        g.colors[at] = static_cast<uint8_t>(color);
    }
    return done;
}

// ---- Block copies

namespace {

// One coordinate argument: a number (eval) when its stored text does not
// start with one of the prefixes, else the decimal number after the prefix
// of the interpolated text. *prefix gets the prefix character or 0.
int coordinate(turn_state &t, int index, const char *prefixes, char *prefix) {
    char first = argument_raw_text(t, index)[0];
    *prefix = 0;
    // The test for an empty text must come first, since strchr also finds the terminating zero of
    // prefixes. With prefixes "" no character matches, so widths and heights are always evaluated
    // as numbers.
    if (!first || !std::strchr(prefixes, first)) return argument_value(t, index);
    *prefix = first;
    char text[interp_size];
    argument_interpolated(t, index, text);
    // The prefix is skipped before conversion: "#12" gives 12 with *prefix set to '#'. An empty
    // interpolated text gives 0.
    return text[0] ? std::atoi(text + 1) : 0;
}

// Arguments of one block command. The request starts zeroed, and for a string or file destination
// x2, y2 and destination stay 0, because block_command hands it on before reading them.
struct block_request {
    int x, y, w, h, x2, y2;
    int source, destination;
    bool board_command;
};

// The source block into an image file (the destination's text after "@").
void save_block(turn_state &t, const block_request &q) {
    char text[interp_size], path[max_path];
    argument_interpolated(t, 4, text);
    // text + 1 skips the "@". When the name is not accepted, nothing is saved and the robot simply
    // goes on.
    if (confine_name(text + 1, true, path) != confine_ok) return;
    int sw, sh;
    block_area_size(t.w, q.source, sw, sh);
    int x = q.x, y = q.y;
    // The request is const, so the "rel" prefix is applied to copies of its coordinates, with the
    // size of the source area as the bounds.
    rel_apply_first(t.w, t.x, t.y, x, y, sw, sh);
    int kind = vtm_vlayer;
    // Argument 5 matters only for a board source, where a nonzero value saves the board as
    // displayed rather than the board alone.
    if (q.source == area_board) kind = argument_value(t, 5) != 0 ? vtm_displayed : vtm_board;
    else if (q.source == area_overlay) kind = vtm_overlay;
    vtm_save(t.w, path, x, y, q.w, q.h, kind, 1);
}

// The source block's characters (the board's parameters) into a string.
void block_to_string(turn_state &t, const block_request &q) {
    char name[interp_size];
    argument_interpolated(t, 4, name);
    int terminator = argument_value(t, 5);
    world &w = t.w;
    board &b = *w.active_board;
    const uint8_t *plane = nullptr;
    int sw = 0, sh = 0;
    if (q.source == area_board) {
        // For the board it is the parameter plane, not the ids, that supplies the characters.
        plane = b.param_plane.data(), sw = b.width, sh = b.height;
    } else {
        // Only an overlay source may need creating first; the virtual layer's grid is taken as it
        // stands.
        if (q.source == area_overlay) ensure_overlay(b);
        char_grid g = q.source == area_overlay ? overlay_grid(b) : vlayer_grid(w);
        plane = g.chars, sw = g.width, sh = g.height;
    }
    if (!plane || sw <= 0 || sh <= 0) return;
    int x = q.x, y = q.y;
    rel_apply_first(w, t.x, t.y, x, y, sw, sh);
    // The block is cut at the right and bottom edges: 10 columns from x = 75 of an 80 wide source
    // leave 5. A width or height of 0 ends the command, whereas a copy between areas raises it to
    // 1.
    int width = std::min(q.w, sw - x), height = std::min(q.h, sh - y);
    if (width <= 0 || height <= 0) return;
    // The source is passed as a pointer to its first cell plus sw as the row stride, so the rows
    // are read in place.
    string_fill_grid(w, name, width, height, static_cast<uint8_t>(terminator),
                     plane + static_cast<size_t>(y) * sw + x, sw);
}

result block_command(turn_state &t, bool board_command) {
    block_request q{};
    q.board_command = board_command;
    char px, py, pw, ph, px2, py2;
    q.x = coordinate(t, 0, "#", &px);
    q.y = coordinate(t, 1, "#", &py);
    q.w = coordinate(t, 2, "", &pw);
    q.h = coordinate(t, 3, "", &ph);
    // A "#" on either source coordinate selects the virtual layer for the whole block.
    q.source = (px || py) ? area_vlayer : (board_command ? area_board : area_overlay);
    const char *raw_x2 = argument_raw_text(t, 4);
    // The stored text is examined before argument 4 is read as a coordinate, because "@" and "$"
    // make it a file or string name and give argument 5 another meaning.
    if (raw_x2[0] == '@') {
        save_block(t, q);
        return done;
    }
    if (raw_x2[0] == '$') {
        block_to_string(t, q);
        return done;
    }
    q.x2 = coordinate(t, 4, "#+", &px2);
    q.y2 = coordinate(t, 5, "#+", &py2);
    // When both destination coordinates carry a prefix, the one on x2 decides. "+" selects the
    // opposite layer: the overlay for a board command, the board for an overlay command.
    char mark = px2 ? px2 : py2;
    if (mark == '#') q.destination = area_vlayer;
    else if (mark == '+') q.destination = board_command ? area_overlay : area_board;
    else q.destination = board_command ? area_board : area_overlay;

    int sw, sh, dw, dh;
    block_area_size(t.w, q.source, sw, sh);
    block_area_size(t.w, q.destination, dw, dh);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return done;
    // The first "rel" prefix moves the source and the last one the destination, each within the
    // size of its own area.
    rel_apply_first(t.w, t.x, t.y, q.x, q.y, sw, sh);
    rel_apply_last(t.w, t.x, t.y, q.x2, q.y2, dw, dh);
    // The width fits both areas: 20 columns from x = 70 of an 80 wide source leave 10, and a
    // destination with 5 columns left cuts that to 5.
    int width = std::min({std::max(q.w, 1), sw - q.x, dw - q.x2});
    int height = std::min({std::max(q.h, 1), sh - q.y, dh - q.y2});
    bool board_changed = copy_block(t.w, q.source, q.destination, q.x, q.y, width, height, q.x2, q.y2,
                                    board_command);
    if (!board_changed) return done;
    // The copy may have replaced this very robot, so that is checked before the turn state is used
    // any further.
    if (self_gone(t)) return result::returns;
    t.moved = true;
    return done;
}

} // namespace

result cmd_copy_block(turn_state &t) { return block_command(t, true); }
result cmd_copy_overlay_block(turn_state &t) { return block_command(t, false); }

// ---- Image files

result cmd_put_image_file(turn_state &t) {
    world &w = t.w;
    int p = argument_value(t, 2);
    // The remainder picks the target: 2 is the virtual layer, 0 and 1 use the board's size. It
    // keeps the sign of p, so -1 skips the load while -3 gives 0 and loads.
    int m = p % 3;
    int x = argument_value(t, 3), y = argument_value(t, 4);
    if (m >= 0) {
        int width, height;
        block_area_size(w, m == 2 ? area_vlayer : area_board, width, height);
        rel_apply_image(w, t.x, t.y, x, y, width, height);
        char text[interp_size], path[max_path];
        argument_interpolated(t, 0, text);
        if (confine_name(text + 1, false, path) == confine_ok) vtm_load(w, path, x, y, m);
    }
    if (t.id == 0) return done;
    // A loaded image can overwrite the robot's own cell, in which case its program must not go on.
    if (self_gone(t)) return result::returns;
    t.moved = true;
    return done;
}

} // namespace vtl
