// The board window's origin, computed from the active board's view fields.
#include "world/view_origin.h"

#include "world/world.h"

namespace vtl {

namespace {
// Into 0..hi, where a window wider than the board (hi < 0) pins it to 0.
int limit(int v, int hi) { return v > hi ? (hi < 0 ? 0 : hi) : (v < 0 ? 0 : v); }
} // namespace

void board_view_origin(const world &w, int &x, int &y) {
    x = y = 0;
    const board *b = w.active_board;
    if (!b) return;
    int max_x = b->width - b->view_width, max_y = b->height - b->view_height;
    if (b->view_lock_y == -1) {
        x = limit(w.player_x - b->view_width / 2, max_x) + b->view_scroll_x;
        y = limit(w.player_y - b->view_height / 2, max_y) + b->view_scroll_y;
    } else {
        x = b->view_lock_x + b->view_scroll_x;
        y = b->view_lock_y + b->view_scroll_y;
    }
    x = limit(x, max_x);
    y = limit(y, max_y);
}

} // namespace vtl
