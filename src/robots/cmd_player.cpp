// Robot commands for the player, items and world state.
#include "robots/commands.h"

namespace vtl {

std::span<const command_row> player_command_rows() {
    // No command of this group yet: a constexpr array of rows goes here.
    return {};
}

} // namespace vtl
