// The wildcard name compare used by the built-in counter and settings tables.
#include "platform/name_compare.h"

namespace vtl {

namespace {
bool is_number_char(unsigned char c) { return c == '-' || (c >= '0' && c <= '9'); }
} // namespace

int builtin_name_compare(const char *name, const char *pattern) {
    auto n = reinterpret_cast<const unsigned char *>(name);
    auto p = reinterpret_cast<const unsigned char *>(pattern);
    for (;;) {
        if (*p == '*') return 0;
        if (*p == '!' || *p == '?') {
            if (*p == '!') {
                if (!is_number_char(*n)) return 1;
                ++n;
            }
            ++p;
            while (is_number_char(*n)) ++n;
            continue;
        }
        if (*p == 0 && *n == 0) return 0;
        int d = (*n & 0xDF) - (*p & 0xDF);
        if (d != 0) return d;
        // A space folds to the value of the terminator; never step past an end.
        if (*n == 0) return -1;
        if (*p == 0) return 1;
        ++n;
        ++p;
    }
}

} // namespace vtl
