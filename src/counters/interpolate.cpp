// Interpolation of robot texts: &name& references to counters, strings and
// the typed input, and parenthesised expressions, into a bounded buffer.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "counters/counters.h"
#include "counters/expressions.h"
#include "counters/strings.h"
#include "world/world.h"

namespace vtl {

namespace {

// One less than the 512 bytes of the caller's buffer, which leaves a place for the closing zero
// that interpolate writes.
constexpr int out_limit = 511;
constexpr int name_limit = 511;

// n never passes out_limit, whatever is put, so out[n] is still inside the buffer when the text is
// closed.
struct text_out {
    char *out;
    int n = 0;
    void put(char c) {
        if (n < out_limit) out[n++] = c;
    }
    // Counts bytes instead of stopping at a zero, since a string's value may contain zeros.
    void put(const char *s, size_t length) {
        for (size_t i = 0; i < length && n < out_limit; i++) out[n++] = s[i];
    }
    void put(const char *s) { put(s, std::strlen(s)); }
};

bool expressions_on(const world &w) { return w.version >= expression_version; }

void put_reference(world &w, const char *name, int id, text_out &o) {
    char printed[16];
    // The input is tested before the names of strings and counters, in any letter case, so
    // "&input&" does not reach counter_get.
    if (strcasecmp(name, "INPUT") == 0) {
        if (board *b = w.active_board) o.put(b->input_text, strnlen(b->input_text, sizeof b->input_text));
    } else if (is_string_name(name)) {
        // For an unknown string the slice has length 0, so the reference vanishes from the text.
        string_slice s = string_get(w, name);
        o.put(reinterpret_cast<const char *>(s.data), s.length);
    } else if (name[0] == '+') {
        // Hexadecimal of the 32-bit pattern: 255 gives "ff", -1 gives "ffffffff".
        std::snprintf(printed, sizeof printed, "%x", static_cast<unsigned>(counter_get(w, name + 1, id)));
        o.put(printed);
    } else if (name[0] == '#') {
        std::snprintf(printed, sizeof printed, "%02x", static_cast<unsigned>(counter_get(w, name + 1, id)));
        // The format pads to two digits, so there are two characters to copy: 10 gives "0a".
        o.put(printed, 2);
    } else {
        std::snprintf(printed, sizeof printed, "%d", counter_get(w, name, id));
        o.put(printed);
    }
}

// The name of a reference, up to the next "&" or the end; expressions in it
// are replaced by their value. The cursor is left after the closing "&".
void read_reference_name(world &w, const char *&p, int id, char *name) {
    int n = 0;
    while (*p && *p != '&') {
        if (*p == '(' && expressions_on(w)) {
            // A cursor of its own, so that p still stands on the "(" if the expression fails. The
            // parenthesis is then left out of the name and the rest is read as plain characters.
            const char *cursor = p + 1;
            int error = 0;
            int32_t v = eval_expression(w, cursor, error, id);
            if (!error) {
                char printed[16];
                int k = std::snprintf(printed, sizeof printed, "%d", v);
                for (int i = 0; i < k && n < name_limit; i++) name[n++] = printed[i];
                p = cursor;
            } else {
                p++;
            }
            continue;
        }
        // A name that is too long is cut, but p still moves on, so the closing "&" is found and
        // the text after it is not taken for part of the name.
        if (n < name_limit) name[n++] = *p;
        p++;
    }
    // An unclosed reference ends at the text's zero, which must not be passed: the loop in
    // interpolate stops on it.
    if (*p == '&') p++;
    name[n] = 0;
}

} // namespace

char *interpolate(world &w, const char *text, int id, char *out) { return interpolate(w, text, id, out, nullptr); }

char *interpolate(world &w, const char *text, int id, char *out, size_t *length) {
    text_out o{out};
    const char *p = text;
    while (*p) {
        if (*p == '(' && expressions_on(w)) {
            const char *cursor = p + 1;
            int error = 0;
            int32_t v = eval_expression(w, cursor, error, id);
            if (!error) {
                char printed[16];
                std::snprintf(printed, sizeof printed, "%d", v);
                o.put(printed);
                p = cursor;
            } else {
                // Only the "(" is passed after a failure. What follows it is read again as
                // ordinary text, so references inside the parentheses are still replaced.
                o.put('(');
                p++;
            }
        } else if (*p == '&' && p[1] == '&') {
            o.put('&');
            p += 2;
        } else if (*p == '&') {
            p++;
            char name[name_limit + 1];
            // Moves p past the whole reference; the value put by the next call is not scanned
            // again for "&" or "(".
            read_reference_name(w, p, id, name);
            put_reference(w, name, id, o);
        } else {
            o.put(*p++);
        }
    }
    out[o.n] = 0;
    if (length) *length = static_cast<size_t>(o.n);
    return out;
}

} // namespace vtl
