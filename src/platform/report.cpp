// The connection to the error box and the error stream's form of a report.
#include "platform/report.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vtl {

namespace {

// While this is null, reports answer themselves with Enter's choice; once it is set, the box's
// return value is the answer.
error_reporter connected = nullptr;
// Only the pointer is kept, so the text must stay valid for as long as reports may use it.
const char *stream_name = nullptr; // the toolkit's, when it runs
void (*file_failure_listener)(const char *path) = nullptr;

// Indexed directly by error_level, so the order must follow the enum's values 0 to 3.
constexpr const char *level_titles[] = {" WARNING: ", " ERROR: ", " FATAL ERROR: ",
                                        " CRITICAL ERROR: "};
// Stops the build when the titles and the levels differ in number, which the range test in
// error_level_title relies on.
static_assert(sizeof level_titles / sizeof level_titles[0] == error_critical + 1);

constexpr int enter_order[] = {choice_ok, choice_retry, choice_fail, choice_exit};

} // namespace

void set_error_reporter(error_reporter box) { connected = box; }

// Unknown bits go first, then the empty test: 16 becomes 0 and so choice_ok, while 18 keeps just
// choice_retry (2).
int usable_choices(int choices) {
    choices &= choice_fail | choice_retry | choice_exit | choice_ok;
    return choices ? choices : choice_ok;
}

// The table's order decides, not the bit values: 7 (Fail, Retry, Exit) gives Retry. The result is
// 0 when no known bit is set, so callers needing an answer pass choices through usable_choices
// first.
int enter_choice(int choices) {
    for (int c : enter_order)
        if (choices & c) return c;
    return 0;
}

const char *error_level_title(int level) {
    return level >= error_warning && level <= error_critical ? level_titles[level] : " ";
}

void set_report_stream_name(const char *name) { stream_name = name; }

int report_to_stream(const char *message, int level, int choices, int code) {
    if (stream_name) {
        std::fprintf(stderr, "%s: %s\n", stream_name, message);
        return enter_choice(choices);
    }
    const char *title = error_level_title(level);
    // The code prints in hexadecimal with an h after it: 255 shows as "ffh".
    if (code != 0)
        std::fprintf(stderr, "vantorel:%s%s (debug code %xh)\n", title, message, code);
    else
        std::fprintf(stderr, "vantorel:%s%s\n", title, message);
    return enter_choice(choices);
}

int report_error(const char *message, int level, int choices, int code) {
    // The box receives the arguments untouched; the defaults for a null message and for empty
    // choices below serve the stream alone.
    if (connected) return connected(message, level, choices, code);
    if (!message) message = "";
    int choice = report_to_stream(message, level, usable_choices(choices), code);
    // Nothing of the platform has started that would need shutting down.
    if (choice == choice_exit) std::exit(-1);
    return choice;
}

void set_file_failure_listener(void (*listener)(const char *path)) {
    file_failure_listener = listener;
}

// Unlike report_error, this hands an Exit taken without a box back to the caller instead of ending
// the process.
int report_file_failure(const char *path, const char *box_text, const char *text, int level,
                        int choices, int code) {
    std::string line = stream_name ? std::string(stream_name) + ": "
                                   : std::string("vantorel:") + error_level_title(level);
    if (path && path[0]) line += std::string(path) + ": ";
    line += text;
    if (code != 0 && !stream_name) {
        char debug[32];
        std::snprintf(debug, sizeof debug, " (debug code %xh)", code);
        line += debug;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    // The line is out before the listener or the box runs, so it is kept even if one of them ends
    // the process.
    std::fflush(stderr);
    if (file_failure_listener) file_failure_listener(path);
    if (!connected) return enter_choice(usable_choices(choices));
    return connected(box_text, level, choices, code);
}

} // namespace vtl
