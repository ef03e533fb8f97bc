// Stand-in for the scroll reader until it is written: touching a Sign or a
// Scroll plays its sound and (for a Scroll) takes it, but shows no text yet.
// Removed when the reader lands.
#include "engine/scroll_reader.h"

namespace vtl {

void read_scroll(world &, int, int) {}

} // namespace vtl
