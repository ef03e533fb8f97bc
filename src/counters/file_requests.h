// The file operations that reading one of the file counters' names asks the
// assignment in progress to carry out: the counters record the code, the
// robot command that set the name carries the operation out.
#pragma once

#include <cstdint>

namespace vtl {

enum file_action : int32_t {
    action_read_open = 1,
    action_write_open = 2,
    action_write_append = 3,
    action_write_modify = 4,
    action_palette = 5,
    action_load_game = 6,
    action_save_game = 7,
    action_save_world = 8,
    action_load_robot = 9,
    action_save_robot = 10,
    action_load_bc = 11,
    action_save_bc = 12,
};

} // namespace vtl
