// The overlay, block-copy and image-file commands of the graphics group
// (cmd_overlay.cpp), listed in the group's rows in cmd_graphics.cpp.
#pragma once

#include "robots/commands.h"

namespace vtl {

command_result cmd_overlay_on(turn_state &t);
command_result cmd_overlay_static(turn_state &t);
command_result cmd_overlay_transparent(turn_state &t);
command_result cmd_put_overlay(turn_state &t);
command_result cmd_change_overlay_char(turn_state &t);
command_result cmd_change_overlay_color(turn_state &t);
command_result cmd_write_overlay(turn_state &t);
command_result cmd_copy_block(turn_state &t);
command_result cmd_copy_overlay_block(turn_state &t);
// "put "@FILE" image_file P X Y", reached through "put" (cmd_put_xy).
command_result cmd_put_image_file(turn_state &t);

} // namespace vtl
