// The world file writer (also of saved games). A save is assembled in
// memory and put on disk under a temporary name that replaces the old file
// only when it is complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_write.h"
#include "platform/report.h"
#include "platform/paths.h"
#include "world/byte_io.h"
#include "world/records.h"
#include "world/save_blocks.h"
#include "world/world.h"
#include "world/world_file.h"

namespace vtl {

namespace {

constexpr int save_error_code = 0xD01;

// The sizes and counts the record's byte and word fields cannot hold; a
// file written with them would read back as another world.
const char *record_too_big(const board &b) {
    if (b.width < 1 || b.width > max_dimension || b.height < 1 || b.height > max_dimension)
        return "has a size the format cannot hold";
    if (b.robot_count > max_board_objects || b.scroll_count > max_board_objects ||
        b.sensor_count > max_board_objects)
        return "has more than 255 robots, scrolls or sensors";
    for (int n = 1; n <= b.robot_count; n++)
        if (b.robots[n]->program_size > max_program_size) return "has a robot program larger than 65535 bytes";
    for (int n = 1; n <= b.scroll_count; n++)
        if (b.scrolls[n]->text_size > 65535) return "has a scroll text larger than 65535 bytes";
    return nullptr;
}

// Assembles the whole file in memory; false with the reason when the world
// cannot be stored in this format.
// More bytes than the file can take (planes at most twice their length run
// encoded, records at most a fixed part and their texts), counters and
// strings of a save aside. Reserving it makes the buffer once: a growing
// vector of a large world holds its old and its doubled copy at once. The
// part never written is never touched, so it costs no memory.
size_t file_size_bound(const world &w) {
    size_t bound = size_t(64) << 10;
    bound += static_cast<size_t>(w.world_robot.program_size) + 4 * w.world_robot.stack.size() + 1024;
    for (int i = 0; i < w.board_count; i++) {
        const board *b = w.boards[i];
        if (!b) continue;
        size_t area = static_cast<size_t>(b->width) * b->height;
        size_t overlay = b->overlay_char_plane.size() + b->overlay_color_plane.size();
        bound += 4096 + 12 * area + 2 * overlay;
        for (const robot *r : b->robots)
            if (r) bound += 1024 + static_cast<size_t>(r->program_size) + 4 * r->stack.size();
        for (const scroll *sc : b->scrolls)
            if (sc) bound += 64 + static_cast<size_t>(sc->text_size);
        bound += 64 * b->sensors.size();
    }
    return bound;
}

// With as_is, boards whose tables have gaps are written from a gapless copy
// and the game is not touched.
bool build_file(world &w, int is_save, int faded, bool keep_version, byte_writer &out, std::string &why,
                bool as_is = false) {
    std::vector<board> copies;
    std::vector<const board *> stored;
    if (as_is) copies.reserve(w.board_count > 0 ? w.board_count : 0);
    for (int i = 0; i < w.board_count; i++) {
        board *b = w.boards[i];
        if (!b) {
            why = "a board slot is empty";
            return false;
        }
        if (!as_is)
            compact_board_lists(*b);
        else if (board_has_gaps(*b))
            b = &copies.emplace_back(board_gapless_copy(*b));
        stored.push_back(b);
        if (!board_storable(*b)) {
            why = "board " + std::to_string(i) +
                  " has a width that is a multiple of 256 and no overlay";
            return false;
        }
        const char *too_big = record_too_big(*b);
        if (too_big) {
            why = "board " + std::to_string(i) + " " + too_big;
            return false;
        }
    }
    if (w.world_robot.program_size > max_program_size) {
        why = "the global robot's program is larger than 65535 bytes";
        return false;
    }
    if (w.board_count < 1 || w.board_count > max_boards) {
        why = "a world holds 1 to 255 boards";
        return false;
    }
    out.data.reserve(file_size_bound(w));
    if (is_save) {
        out.write_bytes("VTS", 3);
        out.write_byte(2);
        out.write_byte(0x52);
        out.write_word(w.version);
        out.write_byte(w.active_board_id);
    } else {
        out.write_bytes(w.name, world_name_size);
        out.write_byte(0);
        int version = keep_version && w.version >= oldest_world_version && w.version <= newest_world_version
                          ? w.version
                          : newest_world_version;
        out.write_byte('V');
        out.write_byte(static_cast<uint8_t>(version >> 8));
        out.write_byte(static_cast<uint8_t>(version & 0xFF));
    }
    out.write_bytes(w.graphics.charset, sizeof w.graphics.charset);
    out.write_bytes(w.thing_chars, sizeof w.thing_chars);
    out.write_byte(w.missile_hue);
    out.write_bytes(w.bullet_hues, sizeof w.bullet_hues);
    out.write_bytes(w.thing_damage, sizeof w.thing_damage);
    out.write_bytes(w.status_counters, sizeof w.status_counters);
    if (is_save) save_block1_write(w, out);
    out.write_byte(w.border_color);
    out.write_byte(w.start_board);
    out.write_byte(w.game_over_board);
    out.write_byte(w.respawn_board);
    out.write_word(w.game_over_x);
    out.write_word(w.game_over_y);
    out.write_byte(w.game_over_sound);
    out.write_word(w.respawn_x);
    out.write_word(w.respawn_y);
    out.write_word(w.initial_lives);
    out.write_word(w.max_lives);
    out.write_word(w.initial_health);
    out.write_word(w.max_health);
    out.write_byte(w.enemies_hurt_enemies);
    out.write_byte(w.clear_messages_on_exit);
    out.write_byte(w.swap_only);
    out.write_bytes(w.graphics.palette, sizeof w.graphics.palette);
    if (is_save) save_block2_write(w, faded, out);
    size_t robot_offset_at = out.pos();
    out.write_dword(0);
    if (w.world_sfx_on == 1) {
        out.write_byte(0);
        size_t p = out.pos();
        out.write_word(0);
        for (const auto &slot : w.world_sfx) {
            size_t length = strnlen(slot, sfx_slot - 1);
            out.write_byte(static_cast<int>(length));
            out.write_bytes(slot, length);
        }
        out.patch_word(p, static_cast<int>(out.pos() - p - 2));
    }
    out.write_byte(w.board_count);
    for (int i = 0; i < w.board_count; i++) out.write_bytes(w.boards[i]->name, board_name_size);
    size_t table_at = out.pos();
    for (int i = 0; i < w.board_count; i++) out.write_dword(0), out.write_dword(0);
    std::vector<std::pair<size_t, size_t>> entries;
    for (int i = 0; i < w.board_count; i++) {
        size_t at = out.pos();
        size_t size = board_write(*stored[i], out, is_save != 0);
        entries.emplace_back(size, at);
    }
    size_t robot_at = out.pos();
    robot_write(w.world_robot, out, is_save != 0);
    if (out.pos() > 0x7FFFFFFF) {
        why = "the world is larger than the format can address";
        return false;
    }
    out.patch_dword(robot_offset_at, static_cast<int32_t>(robot_at));
    for (size_t i = 0; i < entries.size(); i++) {
        out.patch_dword(table_at + 8 * i, static_cast<int32_t>(entries[i].first));
        out.patch_dword(table_at + 8 * i + 4, static_cast<int32_t>(entries[i].second));
    }
    return true;
}

} // namespace

bool world_save_memory(world &w, int is_save, int faded, std::vector<uint8_t> &bytes, std::string &why,
                       bool keep_version) {
    byte_writer out;
    if (!build_file(w, is_save, faded, keep_version, out, why)) return false;
    bytes = std::move(out.data);
    return true;
}

bool world_save_memory_as_is(world &w, int faded, std::vector<uint8_t> &bytes, std::string &why) {
    byte_writer out;
    if (!build_file(w, 1, faded, false, out, why, true)) return false;
    bytes = std::move(out.data);
    return true;
}

int world_save(world &w, const char *path, int is_save, int faded, bool keep_version) {
    byte_writer out;
    std::string why;
    if (!build_file(w, is_save, faded, keep_version, out, why)) {
        report_error(("Error saving world: " + why).c_str(), error_error, choice_ok, save_error_code);
        return -1;
    }
    char target[max_path];
    char copy[max_path];
    int checked = path ? check_name(path, copy) : -3;
    if (checked == -4) {
        std::snprintf(target, sizeof target, "%s", path);
    } else if (checked != 0) {
        report_error("Error saving world", error_error, choice_ok, save_error_code);
        return -1;
    } else {
        // An existing file is replaced under the spelling it has on disk; a
        // new one takes the form the case-insensitive lookup settles on.
        int found = resolve_path(path, target);
        if (found != 0 && found != -1) {
            report_error("Error saving world", error_error, choice_ok, save_error_code);
            return -1;
        }
    }
    if (out.data.size() > max_world_file_bytes) {
        report_error("Error saving world: larger than a world file may be", error_error, choice_ok, save_error_code);
        return -1;
    }
    // Through a temporary file beside the target, renamed into place when
    // complete; a target that is not a regular file is refused.
    int status = write_file_atomically(target, out.data.data(), out.data.size());
    if (status != write_ok) {
        int saved = errno;
        std::string message = std::string("Error saving world: ") + path + ": " + write_status_text(status, saved);
        report_error(message.c_str(), error_error, choice_ok, save_error_code);
        return -1;
    }
    return 0;
}


} // namespace vtl
