// What the player touches: items, doors and gates, potions and rings, keys.
#pragma once

namespace vtl {

struct world;

int touch_item(world &w, int offset, int d);
void apply_effect(world &w, int n);
int add_key(world &w, int color);
int remove_key(world &w, int color);

} // namespace vtl
