// Small helpers shared by the toolkit's world commands.
#pragma once

#include <string>

namespace vtl {

// The directory of the running program, where the resource files lie.
std::string tool_resource_dir();

} // namespace vtl
