// What robot commands on the board ask of parts that are not there yet:
// image files. It does nothing until that part fills it in.
#pragma once

namespace vtl {

struct world;

// "put "@FILE" image_file p?? x y": the image file is drawn onto the board
// with its corner at (x, y) as the robot at (rx, ry) gives it.
void image_file_put(world &w, const char *file, int rx, int ry, int x, int y);

} // namespace vtl
