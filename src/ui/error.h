// The error box: every user-visible error and warning goes through error().
#pragma once

namespace vtl {

enum error_level { error_warning = 0, error_error = 1, error_fatal = 2, error_critical = 3 };

enum error_choice { choice_fail = 1, choice_retry = 2, choice_exit = 4, choice_ok = 8 };

// Shows the message with the allowed choices (a bit set of error_choice) and
// returns the one taken. Exit never returns.
int error(const char *message, int level, int choices, int code);

// Without a display the message goes to the error stream as
// "vantorel: ERROR: message (debug code ...)". A program of its own (the
// toolkit) names itself instead: "vtl dump: message", with no level or code.
// Null puts the player's form back.
void set_error_stream_name(const char *name);

} // namespace vtl
