// The character selector: a grid of the game's 256 characters to pick from.
#pragma once

namespace vtl {

// The chosen character 0..255; -c when left with Esc on c (-256 for 0);
// -247 when confirmed with Shift held.
int select_character(int start);

} // namespace vtl
