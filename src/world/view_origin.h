// The board cell shown at the top-left of the board window: following the
// player, or fixed by a scroll lock, moved by the scroll offsets, always
// kept inside the board.
#pragma once

namespace vtl {

struct world;

// (0, 0) without an active board.
void board_view_origin(const world &w, int &x, int &y);

} // namespace vtl
