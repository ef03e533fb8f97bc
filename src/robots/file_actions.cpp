// Robot file operations. Every name goes through the confinement of
// platform/confined_files.h first; whatever it refuses counts as a file that
// cannot be opened. Games, worlds and programs are written whole through the
// atomic writer, so a failed write leaves the old file as it was.
#include "robots/file_actions.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "counters/file_requests.h"
#include "bytecode/bytecode.h"
#include "bytecode/disassembler.h"
#include "display/palette.h"
#include "engine/world_effects.h"
#include "engine/world_game.h"
#include "platform/atomic_write.h"
#include "platform/bounded_read.h"
#include "platform/confined_files.h"
#include "platform/paths.h"
#include "world/robot_labels.h"
#include "world/world.h"
#include "world/world_file.h"

namespace vtl {

namespace {

// Append and modify names keep only their first twelve characters.
constexpr size_t short_name_length = 12;

void store_name(char *field, const char *name, size_t length) {
    size_t n = strnlen(name, length);
    if (n >= file_name_buffer_size) n = file_name_buffer_size - 1;
    std::memcpy(field, name, n);
    field[n] = 0;
}

// Closes the file, then opens the name in its place (none for an empty name
// or one that does not open); the name is stored either way. `used` is how
// much of the name the open takes; the whole name must still be acceptable,
// so that no cut makes a hostile name harmless-looking.
void reopen(FILE *&file, char *field, const char *name, size_t length, size_t used, const char *mode) {
    if (file) std::fclose(file);
    file = length && name_bytes_acceptable(name, length) ? open_confined(name, used, mode) : nullptr;
    store_name(field, name, used);
}

// The robot with that number on the current board (0 the global robot).
robot *target_robot(world &w, int target) {
    if (target == 0) return w.world_robot.in_use ? &w.world_robot : nullptr;
    board *b = w.active_board;
    if (!b || target < 0 || target >= static_cast<int>(b->robots.size())) return nullptr;
    robot *r = b->robots[target];
    return r && r->in_use ? r : nullptr;
}

int replace_program(robot &r, const std::vector<uint8_t> &program) {
    robot_resize_program(r, static_cast<int>(program.size()));
    r.labels.clear();
    r.label_count = 0;
    std::copy(program.begin(), program.end(), r.program.begin());
    r.program_line = 1;
    label_scan(r);
    return 0;
}

// A program from the named text file; empty when it cannot be read or does
// not assemble.
std::vector<uint8_t> assembled(const char *path) {
    std::vector<uint8_t> program;
    std::string text, message;
    int line;
    if (read_regular_file(path, max_robot_text_bytes, text) != file_ok) return program;
    if (assemble_program(text.data(), text.size(), program, message, line) != 0) program.clear();
    return program;
}

int load_program(world &w, int code, const char *path, int target, int id) {
    std::vector<uint8_t> program;
    if (code == action_load_robot) {
        // A text that does not assemble leaves the program as it was.
        program = assembled(path);
        if (program.empty()) return 0;
    } else if (read_regular_file(path, program_size_limit, program) != file_ok) {
        // A bytecode file is taken whole, whatever it holds, as a world's
        // program would be; one larger than a world can keep is not.
        return 0;
    }
    robot *r = target_robot(w, target);
    if (!r) return 0;
    replace_program(*r, program);
    return target == id ? 1 : 0;
}

void save_program(world &w, int code, const char *path, int target) {
    robot *r = target_robot(w, target);
    if (!r) return;
    int size = std::min<int>(r->program_size, static_cast<int>(r->program.size()));
    if (code == action_save_bc) {
        write_file_atomically(path, r->program.data(), static_cast<size_t>(size));
        return;
    }
    // The path is the confined one as it stands (in a user's folder it is
    // absolute), so it is written as it is rather than looked up again.
    std::string text;
    disassemble_program(r->program.data(), size, w.config.disassemble_extras != 0, w.config.disassemble_base, text);
    write_file_atomically(path, text.data(), text.size());
}

// The same resume as the player's restores (music, the player found,
// JUSTLOADED), so a game loads alike whoever asks; the flag then stops the
// turns still due in this cycle, which belong to the game that was replaced.
void load_game(world &w, const char *path) {
    int faded = 0;
    if (world_resume_game(w, path, &faded) != 0) return;
    if (faded) fade_out_instant();
    w.world_reloaded = reloaded_game;
}

} // namespace

int run_file_action(world &w, int code, const char *name, size_t length, int32_t n, int id) {
    int target = n == -1 ? id : n;
    char path[max_path];
    switch (code) {
    case action_read_open: reopen(w.read_file, w.read_file_name, name, length, length, "rb"); return 0;
    case action_write_open: reopen(w.write_file, w.write_file_name, name, length, length, "wb"); return 0;
    case action_write_append:
    case action_write_modify:
        reopen(w.write_file, w.write_file_name, name, length, std::min(length, short_name_length),
               code == action_write_append ? "ab" : "r+b");
        return 0;
    default: break;
    }
    bool writes = code == action_save_game || code == action_save_world || code == action_save_robot ||
                  code == action_save_bc;
    if (code < action_palette || code > action_save_bc) return 0;
    if (confine_name(name, length, writes, path) != confine_ok) return 0;
    switch (code) {
    case action_palette:
        load_palette_file(path);
        palette_dirty = true;
        return 0;
    case action_load_game: load_game(w, path); return 0;
    case action_save_game: world_save_game(w, path, is_faded() ? 1 : 0); return 0;
    case action_save_world:
        // The world as it now looks: the character set and colours robots
        // changed go with it.
        world_capture_graphics(w);
        world_save(w, path, 0, 0);
        return 0;
    case action_load_robot:
    case action_load_bc: return load_program(w, code, path, target, id);
    default: save_program(w, code, path, target); return 0;
    }
}

} // namespace vtl
