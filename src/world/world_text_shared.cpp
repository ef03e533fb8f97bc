// The defaults and helpers shared by the world-source printer and reader.
#include "world/world_text_shared.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bytecode/assembler.h"
#include "platform/bounded_read.h"
#include "things/things.h"

namespace vtl {

world_source::world_source() : w{}, charset(w.graphics.charset), palette(w.graphics.palette) {}

world_source::~world_source() {
    for (board *b : w.boards) board_free(b);
    robot_free_contents(w.world_robot);
    // A parsed world that was then run holds counters and strings too, and
    // the files its robots opened.
    world_clear_state(w);
    if (w.read_file) std::fclose(w.read_file);
    if (w.write_file) std::fclose(w.write_file);
    w.read_file = w.write_file = nullptr;
}

int assemble_robot_source(const std::string &text, std::vector<uint8_t> &program,
                          std::string &message, int &line) {
    return assemble_program(text.data(), text.size(), program, message, line) == 0 ? 0 : 1;
}

// What a source that leaves the settings out gets; the printer leaves out
// what equals these.
void world_setting_defaults(world &w) {
    w.border_color = 0;
    w.start_board = 0;
    w.game_over_board = no_board;
    w.respawn_board = respawn_stay;
    w.game_over_x = w.game_over_y = 0;
    w.game_over_sound = 1;
    w.respawn_x = w.respawn_y = 0;
    w.initial_lives = 5;
    w.max_lives = 99;
    w.initial_health = 100;
    w.max_health = 200;
    w.enemies_hurt_enemies = w.clear_messages_on_exit = w.swap_only = 0;
}

// The settings of a board of the size it already has.
void board_setting_defaults(board &b) {
    for (const int_field &f : board_fields) b.*(f.field) = 0;
    b.view_width = std::min<int>(b.width, 80);
    b.view_height = std::min<int>(b.height, 25);
    b.shooting_allowed = b.bombing_allowed = 1;
    b.fire_burns_space = b.fire_burns_fakes = b.fire_burns_trees = 1;
    b.bombs_collectable = 1;
    for (int32_t &e : b.exits) e = no_board;
    b.message_row = 24;
    b.message_column = -1;
    b.view_lock_x = b.view_lock_y = -1;
    b.mod_volume = b.mod_volume_target = 255;
}

std::string thing_token(int id) {
    const thing_info &t = thing_catalogue(id);
    if (!t.word && id != thing_player) return std::to_string(id);
    return t.name;
}

bool load_file(const std::string &path, std::vector<uint8_t> &data, size_t limit, std::string *why) {
    int status = read_regular_file(path.c_str(), limit, data);
    if (status == file_ok) return true;
    int saved = errno;
    if (why) *why = file_status_text(status, limit, saved);
    return false;
}

bool load_default_charset(const text_options &options, uint8_t *out) {
    std::vector<uint8_t> data;
    std::string dir = options.resource_dir.empty() ? "." : options.resource_dir;
    if (!load_file(dir + "/vtl_default.chr", data) || data.size() < world_charset_bytes) return false;
    std::memcpy(out, data.data(), world_charset_bytes);
    return true;
}

} // namespace vtl
