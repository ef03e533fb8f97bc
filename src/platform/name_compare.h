// The pattern compare shared by the built-in counter table and the settings
// key table: "!" one or more digits or "-", "?" zero or more of them, "*" the
// rest of the name; letters compare without regard to case.
#pragma once

namespace vtl {

// Negative, 0 (the name matches the pattern) or positive, consistent with the
// order the tables are sorted in.
int builtin_name_compare(const char *name, const char *pattern);

// Plain ordering of two patterns under the same case folding, used to check
// at compile time that a table is sorted.
constexpr int pattern_order(const char *a, const char *b) {
    for (;; ++a, ++b) {
        int d = (static_cast<unsigned char>(*a) & 0xDF) - (static_cast<unsigned char>(*b) & 0xDF);
        if (d != 0 || *a == 0 || *b == 0) return d != 0 ? d : (*a == 0) - (*b == 0);
    }
}

} // namespace vtl
