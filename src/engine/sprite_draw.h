// Drawing the sprites over the board window, once per game cycle after the
// board.
#pragma once

namespace vtl {

struct world;

// Every sprite that is on, in number order or (with sprite_y_order) by the
// top of its collision box, a later one over an earlier one.
void render_sprites(const world &w);

} // namespace vtl
