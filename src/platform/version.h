// The player's version, as its window title and --version show it.
#pragma once

namespace vtl {

inline constexpr const char *program_version = "2.82";
inline constexpr const char *program_version_date = "20080618";

} // namespace vtl
