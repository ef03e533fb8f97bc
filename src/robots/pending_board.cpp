// Stand-in for the image-file operation that robot commands call; it
// changes nothing so that the command links. Removed when the image
// sections land.
#include "robots/board_seams.h"

namespace vtl {

void image_file_put(world &, const char *, int, int, int, int) {}

} // namespace vtl
