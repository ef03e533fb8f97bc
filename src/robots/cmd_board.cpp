// Robot commands for the robot on the board: moving, placing and testing things, shooting, copying.
#include "robots/commands.h"

namespace vtl {

std::span<const command_row> board_command_rows() {
    // No command of this group yet: a constexpr array of rows goes here.
    return {};
}

} // namespace vtl
