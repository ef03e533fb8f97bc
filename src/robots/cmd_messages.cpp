// Robot commands for the message line, the dialogue box and sound.
#include "robots/commands.h"

namespace vtl {

std::span<const command_row> message_command_rows() {
    // No command of this group yet: a constexpr array of rows goes here.
    return {};
}

} // namespace vtl
