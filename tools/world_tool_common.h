// Small helpers shared by the toolkit's world commands.
#pragma once

#include <string>

namespace vtl {

// The directory of the running program, where the resource files lie.
std::string tool_resource_dir();

// True when the file's first bytes are text (a world source, a robot
// program's text), for telling authors to build it first.
bool starts_as_text(const char *path);

} // namespace vtl
