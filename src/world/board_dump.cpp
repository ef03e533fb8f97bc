// Dumping the active board's planes as text.
#include "world/board_dump.h"

#include <cstdio>

#include "platform/atomic_write.h"
#include "world/world.h"

namespace vtl {

namespace {

// Each cell becomes two hex digits, high nibble first and with no separator, so a value of 26
// prints as 1a and a row is always 2 * width characters. A plane shorter than the board prints 00
// for the cells it does not hold instead of being read past its end.
void append_plane(std::string &out, const char *title, const board &b,
                  const std::vector<uint8_t> &plane) {
    static const char digits[] = "0123456789abcdef";
    out += title;
    out += '\n';
    size_t cells = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    for (int y = 0; y < b.height; y++) {
        for (int x = 0; x < b.width; x++) {
            size_t offset = static_cast<size_t>(y) * b.width + x;
            uint8_t v = offset < cells && offset < plane.size() ? plane[offset] : 0;
            out += digits[v >> 4];
            out += digits[v & 15];
        }
        out += '\n';
    }
}

} // namespace

std::string board_planes_text(const board &b) {
    std::string out;
    if (b.width <= 0 || b.height <= 0) return out;
    // A row really takes 2 * width + 1 characters; the estimate allows one more, and the 64 covers
    // the six titles. A 100 by 25 board reserves 30364 for 30198 characters, so the string need
    // not grow while it is filled.
    out.reserve(static_cast<size_t>(b.width + 1) * 2 * b.height * 6 + 64);
    append_plane(out, "id", b, b.id_plane);
    append_plane(out, "color", b, b.color_plane);
    append_plane(out, "param", b, b.param_plane);
    append_plane(out, "under_id", b, b.under_id_plane);
    append_plane(out, "under_color", b, b.under_color_plane);
    append_plane(out, "under_param", b, b.under_param_plane);
    return out;
}

std::string board_dump_text(const world &w) {
    if (!w.active_board) return {};
    const board &b = *w.active_board;
    char line[160];
    std::snprintf(line, sizeof line, "board %d %d %d\n", w.active_board_id, b.width, b.height);
    std::string out = line;
    // The buffer can be reused because out already holds its own copy of the first line.
    std::snprintf(line, sizeof line, "player %d %d under %d %d %d\n", w.player_x, w.player_y,
                  w.player_under_id, w.player_under_color, w.player_under_param);
    out += line;
    out += board_planes_text(b);
    return out;
}

int write_board_dump(const world &w, const char *path) {
    if (!w.active_board || !path) return -1;
    std::string text = board_dump_text(w);
    return write_file_atomically(path, text.data(), text.size()) == write_ok ? 0 : -1;
}

} // namespace vtl
