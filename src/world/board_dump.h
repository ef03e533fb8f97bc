// The text form of a board's planes that scripted runs and tests compare:
// a header, then each of the six planes as one line of hexadecimal bytes per
// row (docs/automation.md gives the exact format).
#pragma once

#include <string>

namespace vtl {

struct world;
struct board;

// The six plane sections of a board, without the header.
std::string board_planes_text(const board &b);
// The active board: header lines, then the planes. Empty without a board.
std::string board_dump_text(const world &w);
// Writes board_dump_text to path; 0 success, -1 failure (no board, or the
// file cannot be written).
int write_board_dump(const world &w, const char *path);

} // namespace vtl
