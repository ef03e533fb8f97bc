// The four screen modes and the swap between the 16- and 256-colour families.
#pragma once

namespace vtl {

void select_screen_mode(int mode);
int current_screen_mode();
void reset_svtl_palette();
// A saved game in mode 2 or 3 carries its own 256-colour palette.
void set_svtl_palette_loaded(bool loaded);

} // namespace vtl
