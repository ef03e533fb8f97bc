// The world's named texts ("$name"): a list sorted by name with letter case
// ignored, slices selected by "#count" and "+offset" suffixes, and the
// operations robots use on them.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace vtl {

// No text grows beyond this many bytes; writes that would are ignored.
constexpr uint32_t string_size_limit = 16777216;
// Single characters are written only below this index.
constexpr uint32_t string_char_limit = 1048576;

struct string_slice {
    string_var *string; // null: no such string (the slice is then empty)
    const uint8_t *data;
    uint32_t length;
};

string_var *string_find(world &w, const char *name, int *position);
// A new string of size spaces inserted at position.
string_var *string_create(world &w, const char *name, uint32_t size, int position);
// Creates the string (s null) with size spaces, or grows an existing one's
// text to size bytes, the new bytes spaces; the length is unchanged. Null
// when size is beyond the limit.
string_var *string_reserve(world &w, const char *name, int position, string_var *s, uint32_t size);

// The slice a name selects; suffixes are taken off a copy of the name.
string_slice string_get(world &w, const char *name);
void string_set(world &w, const char *name, const uint8_t *source, uint32_t length, int robot_id);
void string_set_number(world &w, const char *name, int32_t value, int robot_id);
int32_t string_as_number(world &w, const char *name, int robot_id);
void string_append(world &w, const char *name, const uint8_t *source, uint32_t length);
void string_shorten(world &w, const char *name, int32_t n);
int string_compare(const string_slice &a, const string_slice &b);
uint32_t string_fill_grid(world &w, const char *name, uint32_t row_length, uint32_t row_count,
                          uint8_t terminator, const uint8_t *source, uint32_t stride);
int is_string_name(const char *name);

} // namespace vtl
