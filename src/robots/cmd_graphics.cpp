// Robot commands for characters, palette, overlay and blocks.
#include "robots/commands.h"

namespace vtl {

std::span<const command_row> graphics_command_rows() {
    // No command of this group yet: a constexpr array of rows goes here.
    return {};
}

} // namespace vtl
