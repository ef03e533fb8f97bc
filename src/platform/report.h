// Reporting a failure to the user from any layer. The error box lives in the
// ui layer, above most of the code that reports, so start-up connects it
// here; until then (the toolkit, tests, before video starts) a report goes to
// the error stream, as the box itself does when there is no window.
#pragma once

namespace vtl {

enum error_level { error_warning = 0, error_error = 1, error_fatal = 2, error_critical = 3 };

enum error_choice { choice_fail = 1, choice_retry = 2, choice_exit = 4, choice_ok = 8 };

using error_reporter = int (*)(const char *message, int level, int choices, int code);

// Null disconnects the box again.
void set_error_reporter(error_reporter box);
// Shows the message through the connected box and returns the choice taken;
// without one, writes it to the error stream and takes Enter's choice (an
// Exit taken there ends the process).
int report_error(const char *message, int level, int choices, int code);

// A file could not be read for the player: the error stream gets the file
// and the whole cause ("vantorel: ERROR: PATH: TEXT (debug code ...)"), whatever the box shows,
// because the box has no room for a path; then the failure listener (the
// program's, which decides whether the run has failed) hears of it, and
// the box shows box_text.
int report_file_failure(const char *path, const char *box_text, const char *text, int level,
                        int choices, int code);
void set_file_failure_listener(void (*listener)(const char *path));

// The allowed choices as the box offers them: nothing becomes OK.
int usable_choices(int choices);
// The choice Enter takes: OK, else Retry, else Fail, else Exit.
int enter_choice(int choices);
// " WARNING: " and the other level titles; " " for a level outside them.
const char *error_level_title(int level);
// The error stream's form of a report; returns Enter's choice. The player's
// is "vantorel: ERROR: message (debug code ...)".
int report_to_stream(const char *message, int level, int choices, int code);
// A program of its own (the toolkit) names itself on the error stream
// instead: "vtl dump: message", with no level or code. Null puts the
// player's form back.
void set_report_stream_name(const char *name);

} // namespace vtl
