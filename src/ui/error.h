// The error box: every user-visible error and warning goes through error(),
// or, from layers below the ui, through report_error, which start-up
// connects to it.
#pragma once

#include "platform/report.h"

namespace vtl {

// Shows the message with the allowed choices (a bit set of error_choice) and
// returns the one taken. Exit never returns.
int error(const char *message, int level, int choices, int code);

} // namespace vtl
