// The error box. Until the windowed box exists, the message goes to the error
// stream and the first allowed of OK, Fail, Retry is taken.
#include "frame/error.h"

#include <cstdio>
#include <initializer_list>

namespace vtl {

int error(const char *message, int level, int choices, int code) {
    static const char *const titles[] = {"WARNING", "ERROR", "FATAL ERROR", "CRITICAL ERROR"};
    const char *title = level >= 0 && level <= 3 ? titles[level] : "";
    if (code != 0)
        std::fprintf(stderr, "%s: %s (debug code %xh)\n", title, message, code);
    else
        std::fprintf(stderr, "%s: %s\n", title, message);
    for (int choice : {choice_ok, choice_fail, choice_retry})
        if (choices & choice) return choice;
    return choice_ok;
}

} // namespace vtl
