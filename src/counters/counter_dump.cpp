// Dumping the world's counters and strings as text.
#include "counters/counter_dump.h"

#include <cstdio>

#include "platform/atomic_write.h"
#include "world/world.h"

namespace vtl {

namespace {

void append_quoted(std::string &out, const uint8_t *data, uint32_t length) {
    out += '"';
    // Room for the backslash, the x, two hex digits and the terminating null.
    char hex[5];
    for (uint32_t i = 0; i < length; i++) {
        // The byte stays unsigned, so values from 128 up reach the hex branch and print as two
        // digits: 200 becomes \xc8.
        uint8_t c = data[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 32 || c > 126) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

} // namespace

std::string counters_dump_text(const world &w) {
    std::string out;
    // Both the count and the list's size bound the loop, and empty or nameless entries are skipped
    // without a line.
    for (int i = 0; i < w.counter_count && static_cast<size_t>(i) < w.counter_list.size(); i++) {
        const counter *c = w.counter_list[i];
        if (!c || !c->name) continue;
        out += c->name;
        out += " = ";
        out += std::to_string(c->value);
        out += '\n';
    }
    for (int i = 0; i < w.string_count && static_cast<size_t>(i) < w.string_list.size(); i++) {
        const string_var *s = w.string_list[i];
        if (!s || !s->name) continue;
        out += s->name;
        out += " = ";
        // A string without a buffer is written as an empty pair of quotes, whatever its length
        // says.
        append_quoted(out, s->value, s->value ? s->length : 0);
        out += '\n';
    }
    return out;
}

// The whole text is built before the file is touched; a null path counts as a failed write.
int write_counters_dump(const world &w, const char *path) {
    if (!path) return -1;
    std::string text = counters_dump_text(w);
    return write_file_atomically(path, text.data(), text.size()) == write_ok ? 0 : -1;
}

} // namespace vtl
