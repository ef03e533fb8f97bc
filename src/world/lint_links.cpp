// The world lint's links: exits, passages and the world's own board
// settings that name boards the world does not have. In play such a link
// does nothing at all (the player stops at the edge, or stands on the
// stairs), so the author hears of it only from here.
#include <string>

#include "things/things.h"
#include "world/lint.h"
#include "world/world.h"

namespace vtl {

namespace {

bool board_exists(const world &w, int n) {
    return n >= 0 && n < w.board_count && n < static_cast<int>(w.boards.size()) && w.boards[n];
}

std::string missing(const std::string &what, int target, const world &w) {
    return what + " to board " + std::to_string(target) + ": the world has no board " + std::to_string(target) +
           " (it has " + std::to_string(w.board_count) + (w.board_count == 1 ? " board)" : " boards)");
}

std::string board_name(const board &b) {
    size_t n = 0;
    while (n < sizeof b.name && b.name[n]) n++;
    return std::string(b.name, n);
}

void report(std::vector<lint_finding> &out, int number, const board *b, int x, int y,
            const std::string &message) {
    lint_finding f{number, b ? board_name(*b) : "", -1, "", 0, message};
    f.x = x;
    f.y = y;
    out.push_back(std::move(f));
}

// A passage stays a passage with the player on it: it is then the cell's
// under layer.
void check_cell(const world &w, int number, const board &b, int x, int y, std::vector<lint_finding> &out) {
    size_t at = static_cast<size_t>(x + y * b.width);
    const uint8_t *ids[] = {b.id_plane.data(), b.under_id_plane.data()};
    const uint8_t *params[] = {b.param_plane.data(), b.under_param_plane.data()};
    for (int layer = 0; layer < 2; layer++) {
        int id = ids[layer][at];
        if (!thing_has(id, prop_passage)) continue;
        int target = params[layer][at];
        if (!board_exists(w, target)) report(out, number, &b, x, y, missing(thing_name(id), target, w));
    }
}

} // namespace

void lint_world_links(const world &w, std::vector<lint_finding> &out) {
    if (!board_exists(w, w.start_board)) report(out, -1, nullptr, -1, -1, missing("start board", w.start_board, w));
    if (w.game_over_board != no_board && !board_exists(w, w.game_over_board))
        report(out, -1, nullptr, -1, -1, missing("game-over board", w.game_over_board, w));
    if (w.respawn_board != no_board && w.respawn_board != respawn_stay && !board_exists(w, w.respawn_board))
        report(out, -1, nullptr, -1, -1, missing("respawn board", w.respawn_board, w));
}

void lint_board_links(const world &w, int number, std::vector<lint_finding> &out) {
    static constexpr const char *sides[4] = {"north exit", "south exit", "east exit", "west exit"};
    const board &b = *w.boards[static_cast<size_t>(number)];
    for (int d = 0; d < 4; d++)
        if (b.exits[d] != no_board && !board_exists(w, b.exits[d]))
            report(out, number, &b, -1, -1, missing(sides[d], b.exits[d], w));
    size_t cells = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    if (b.id_plane.size() < cells || b.under_id_plane.size() < cells || b.param_plane.size() < cells ||
        b.under_param_plane.size() < cells)
        return;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) check_cell(w, number, b, x, y, out);
}

} // namespace vtl
