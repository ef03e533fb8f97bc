// The file operations a robot asks for by assigning one of the built-in
// file counters ("fread_open", "save_game", "load_robot" and the rest) to a
// name: opening the two robot files, loading a palette, loading and saving
// games and the world, and loading and saving robot programs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vtl {

struct world;

// Runs operation `code` (the world's pending_action) on the file `name`
// (length bytes). n is the value the counter gave (a robot number, or -1 for
// the calling robot `id`). 1 when the caller's own program was replaced, so
// that its program_line already points at its first command; else 0. A name
// that leaves the world's directory or cannot be opened changes nothing.
int run_file_action(world &w, int code, const char *name, size_t length, int32_t n, int id);

} // namespace vtl
