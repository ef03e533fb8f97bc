// The robots dump of scripted runs: one line per robot of the active board
// (the global robot first) with its place in its program and its state.
#pragma once

#include <string>

namespace vtl {

struct world;

std::string robots_dump_text(const world &w);
// 0, or -1 when the file could not be written. The file is written under a
// temporary name and renamed into place.
int write_robots_dump(const world &w, const char *path);

} // namespace vtl
