// Small drawing helpers shared by the windows: interface text and cells with
// the protected glyphs for printable characters and the game glyphs for the
// rest, as the interface text writer does.
#pragma once

namespace vtl {

void ui_cell(int character, int color, int x, int y);
// Writes at most count characters of the text on one row, cut at the screen's
// left and right edges.
void ui_text_clipped(const char *text, int x, int y, int color, int count);

} // namespace vtl
