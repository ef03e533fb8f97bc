// What robot commands on the board ask of parts that are not there yet:
// sprites. Each does nothing (or answers "no") until that
// part fills it in.
#pragma once

namespace vtl {

struct world;

// Sprite n (0..255) shown at (x, y) with the colour code given.
void sprite_place(world &w, int n, int x, int y, int color);
// 1 when sprite n covers the board cell (x, y).
int sprite_covers(world &w, int n, int x, int y);
// The collision test of sprite n placed at (x, y): 0 none, -1 for a sprite
// that is switched off, otherwise the number of collisions (the list of
// them is filled in).
int sprite_collision(world &w, int n, int x, int y);

} // namespace vtl
