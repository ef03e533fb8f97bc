// Built-in counters of the two files robots hold open ("fread", "fwrite"
// and their positions), and the names whose reading asks the assignment in
// progress for a file operation (opening files, loading and saving).
#include <cstdio>

#include "counters/builtin_entries.h"
#include "counters/file_requests.h"
#include "world/world.h"

namespace vtl {

namespace {

int32_t request(world &w, int32_t code) {
    w.pending_action = code;
    return 0;
}

// The robot operations answer the number written after their word.
int32_t request_robot(world &w, int32_t code, const char *name, int position) {
    w.pending_action = code;
    return name_has_number(name, position) ? name_number(name, position) : -1;
}

// Each byte counts 256 times the one before it; a byte past the end counts
// as -1, so the number is spoilt by how many bytes were missing (two
// missing bytes of a 16-bit number read -257).
int32_t read_bytes(std::FILE *f, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; i++) v += static_cast<uint32_t>(std::fgetc(f)) << (8 * i);
    return static_cast<int32_t>(v);
}

int32_t position_of(std::FILE *f) { return f ? static_cast<int32_t>(std::ftell(f)) : -1; }

void move_to(std::FILE *f, int32_t value) {
    if (!f) return;
    if (value == -1)
        std::fseek(f, 0, SEEK_END);
    else
        std::fseek(f, value, SEEK_SET);
}

} // namespace

int32_t get_fread(world &w, const builtin_counter &, const char *, int) {
    return w.read_file ? std::fgetc(w.read_file) : -1;
}

int32_t get_fread_counter(world &w, const builtin_counter &, const char *, int) {
    if (!w.read_file) return -1;
    return read_bytes(w.read_file, w.version > 0x251 ? 4 : 2);
}

int32_t get_fread_pos(world &w, const builtin_counter &, const char *, int) { return position_of(w.read_file); }
void set_fread_pos(world &w, const builtin_counter &, const char *, int32_t value, int) { move_to(w.read_file, value); }

void set_fwrite(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (w.write_file) std::fputc(value & 255, w.write_file);
}

void set_fwrite_counter(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (!w.write_file) return;
    int count = w.version > 0x251 ? 4 : 2;
    for (int i = 0; i < count; i++) std::fputc((static_cast<uint32_t>(value) >> (8 * i)) & 255, w.write_file);
}

int32_t get_fwrite_pos(world &w, const builtin_counter &, const char *, int) { return position_of(w.write_file); }
void set_fwrite_pos(world &w, const builtin_counter &, const char *, int32_t value, int) {
    move_to(w.write_file, value);
}

int32_t get_fread_open(world &w, const builtin_counter &, const char *, int) { return request(w, action_read_open); }
int32_t get_fwrite_open(world &w, const builtin_counter &, const char *, int) { return request(w, action_write_open); }
int32_t get_fwrite_append(world &w, const builtin_counter &, const char *, int) {
    return request(w, action_write_append);
}
int32_t get_fwrite_modify(world &w, const builtin_counter &, const char *, int) {
    return request(w, action_write_modify);
}
int32_t get_svtl_palette(world &w, const builtin_counter &, const char *, int) { return request(w, action_palette); }
int32_t get_load_game(world &w, const builtin_counter &, const char *, int) { return request(w, action_load_game); }
int32_t get_save_game(world &w, const builtin_counter &, const char *, int) { return request(w, action_save_game); }
int32_t get_save_world(world &w, const builtin_counter &, const char *, int) { return request(w, action_save_world); }
int32_t get_load_robot(world &w, const builtin_counter &, const char *name, int) {
    return request_robot(w, action_load_robot, name, 10);
}
int32_t get_save_robot(world &w, const builtin_counter &, const char *name, int) {
    return request_robot(w, action_save_robot, name, 10);
}
int32_t get_load_bc(world &w, const builtin_counter &, const char *name, int) {
    return request_robot(w, action_load_bc, name, 7);
}
int32_t get_save_bc(world &w, const builtin_counter &, const char *name, int) {
    return request_robot(w, action_save_bc, name, 7);
}

} // namespace vtl
