// The display record itself.
#include "display/graphics_state.h"

namespace vtl {

graphics_state_record graphics_state{};

} // namespace vtl
