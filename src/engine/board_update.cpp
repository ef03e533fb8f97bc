// The once-per-cycle pass over the active board: the table of thing turns
// indexed by id, the forward scan that runs them and the robots, and the
// backward scan that gives messaged robots their second turn.
#include "engine/board_update.h"

#include <array>
#include <bit>
#include <cstring>

#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "engine/thing_turns.h"
#include "platform/random.h"
#include "things/things.h"

namespace vtl {

namespace {

// Runs one cycle of the active board by looking up each cell's id in a table built at compile time
// and calling the turn found there. board_update checks the planes, clears the run states and cell
// marks, scans forward for every kind of turn and backward for robots alone, then locates the
// player. Rows marked half_speed run only in cycles where slow_tick is 0. Turns can change the
// board under the scan, so cells are read afresh as they are reached, and a reloaded world or a
// switched board ends the pass at once.
enum pace : uint8_t { every_cycle = 0, half_speed = 1 };

struct turn_row {
    int id;
    thing_turn turn;
    pace speed;
};

constexpr turn_row turn_rows[] = {
    {thing_ice, ice_turn, every_cycle},
    {thing_lava, lava_turn, half_speed},
    {thing_energizer, energizer_turn, every_cycle},
    {thing_lit_bomb, lit_bomb_turn, half_speed},
    {thing_explosion, explosion_turn, every_cycle},
    {thing_open_door, open_door_turn, every_cycle},
    {thing_cw_rotate, rotator_turn, half_speed},
    {thing_ccw_rotate, rotator_turn, half_speed},
    {thing_open_gate, open_gate_turn, every_cycle},
    {thing_transport, transport_turn, half_speed},
    {thing_n_moving_wall, moving_wall_turn, every_cycle},
    {thing_s_moving_wall, moving_wall_turn, every_cycle},
    {thing_e_moving_wall, moving_wall_turn, every_cycle},
    {thing_w_moving_wall, moving_wall_turn, every_cycle},
    {thing_pusher, pusher_turn, half_speed},
    {thing_lazer, lazer_turn, every_cycle}, // only its fading is half speed
    {thing_lazer_gun, lazer_gun_turn, every_cycle},
    {thing_bullet, bullet_turn, every_cycle},
    {thing_missile, missile_turn, every_cycle},
    {thing_fire, fire_turn, every_cycle},
    {thing_life, life_turn, half_speed},
    {thing_whirlpool, whirlpool_turn, half_speed},
    {thing_whirlpool2, whirlpool_turn, half_speed},
    {thing_whirlpool3, whirlpool_turn, half_speed},
    {thing_whirlpool4, whirlpool_turn, half_speed},
    {thing_mine, mine_turn, every_cycle},
    {thing_shooting_fire, shooting_fire_turn, every_cycle},
    {thing_seeker, seeker_turn, half_speed},
    {thing_snake, snake_turn, every_cycle},
    {thing_eye, eye_turn, every_cycle},
    {thing_thief, thief_turn, every_cycle},
    {thing_slimeblob, slimeblob_turn, half_speed},
    {thing_runner, runner_turn, every_cycle},
    {thing_ghost, ghost_turn, every_cycle},
    {thing_dragon, dragon_turn, every_cycle},
    {thing_fish, fish_turn, every_cycle},
    {thing_shark, shark_turn, half_speed},
    {thing_spider, spider_turn, every_cycle},
    {thing_goblin, goblin_turn, half_speed},
    {thing_spitting_tiger, spitting_tiger_turn, half_speed},
    {thing_bullet_gun, bullet_gun_turn, half_speed},
    {thing_spinning_gun, spinning_gun_turn, half_speed},
    {thing_bear, bear_turn, every_cycle},
    {thing_bear_cub, bear_cub_turn, half_speed},
    {thing_missile_gun, missile_gun_turn, half_speed},
    {thing_pushable_robot, robot_cell_turn, every_cycle},
    {thing_robot, robot_cell_turn, every_cycle},
};

struct turn_entry {
    thing_turn turn = nullptr; // null: the id has no turn
    pace speed = every_cycle;
};

// Ids without a row keep a null turn. Since the table is evaluated at compile time, a row whose id
// lies outside it does not compile.
constexpr std::array<turn_entry, thing_total> make_turn_table() {
    std::array<turn_entry, thing_total> table{};
    for (const turn_row &row : turn_rows) table[row.id] = {row.turn, row.speed};
    return table;
}

constexpr std::array<turn_entry, thing_total> turn_table = make_turn_table();
// forward_scan masks ids with 127, which fits a table of exactly this size.
static_assert(turn_table.size() == 128);
static_assert(sizeof turn_rows / sizeof turn_rows[0] == 47, "one row per active thing");

// Ids below this are floors and walls without a turn; the scan skips them
// before looking anything up.
constexpr int first_active_id = thing_ice;

void reset_run_states(board &b) {
    int named = b.named_robot_count;
    if (named < 0) named = 0;
    // The count and the list may disagree, so the smaller wins: a count of 5 with 3 entries clears
    // 3.
    if (static_cast<size_t>(named) > b.robots_by_name.size()) named = static_cast<int>(b.robots_by_name.size());
    for (int i = 0; i < named; i++)
        if (robot *r = b.robots_by_name[i]) r->run_state = 0;
}

constexpr uint64_t byte_lanes(uint8_t v) { return 0x0101010101010101ull * v; }

// The lanes of eight ids that may have a turn: each lane's top bit set when
// its low seven bits reach first_active_id or its own top bit is set (an
// id damaged past 127 counts, as the single-cell test lets it through).
inline uint64_t active_lanes(const uint8_t *ids) {
    uint64_t v;
    std::memcpy(&v, ids, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return (((v & byte_lanes(0x7F)) + byte_lanes(0x80 - first_active_id)) | v) & byte_lanes(0x80);
}

// False when the turn replaced the world or the board: the pass stops.
bool forward_scan(world &w, board &b) {
    const int width = b.width, height = b.height;
    uint8_t *marks = w.cell_marks.data();
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int offset = x + y * width;
            // Floors and walls eight at a time, straight to the first id of
            // the eight that may have a turn. (The planes are read afresh
            // from each cell on: a turn may have replaced them.)
            while (x + 8 <= width) {
                uint64_t lanes = active_lanes(b.id_plane.data() + offset);
                int quiet = lanes ? std::countr_zero(lanes) >> 3 : 8;
                x += quiet;
                offset += quiet;
                if (quiet < 8) break;
            }
            if (x >= width) break;
            int id = b.id_plane[offset];
            if (id < first_active_id || (marks[offset] & 1)) continue;
            const turn_entry &entry = turn_table[id & 127];
            if (!entry.turn || (entry.speed == half_speed && w.slow_tick != 0)) continue;
            cell_turn c{w, b, x, y, offset, b.param_plane[offset]};
            entry.turn(c);
            if (w.world_reloaded || w.active_board != &b) return false;
        }
    }
    return true;
}

// Only a robot sent a label while idle takes a second turn, and a second
// turn is the only way one is sent in the backward scan: without one the
// scan would do nothing.
bool second_turn_wanted(const board &b) {
    for (const robot *r : b.robots)
        if (r && r->run_state == 2) return true;
    return false;
}

bool backward_scan(world &w, board &b) {
    for (int offset = b.width * b.height - 1; offset >= 0; offset--) {
        if (!is_robot_id(b.id_plane[offset])) continue;
        int n = b.param_plane[offset];
        if (!board_robot(b, n)) continue;
        w.turn_robot = n;
        // The sign tells robot_turn which scan is calling: robot 3 gets 3 from the forward scan
        // and -3 here, while turn_robot holds 3 in both.
        robot_calls().robot_turn(w, -n, offset % b.width, offset / b.width);
        w.turn_robot = 0;
        if (w.world_reloaded || w.active_board != &b) return false;
    }
    return true;
}

// The scans index the planes without bounds checks, so every plane must cover width times height.
// The sides are widened before multiplying so that the product is not computed in int.
bool planes_whole(const board &b) {
    if (b.width <= 0 || b.height <= 0) return false;
    size_t cells = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    return b.id_plane.size() >= cells && b.color_plane.size() >= cells && b.param_plane.size() >= cells &&
           b.under_id_plane.size() >= cells && b.under_color_plane.size() >= cells &&
           b.under_param_plane.size() >= cells;
}

} // namespace

void robot_cell_turn(cell_turn &c) {
    // A cell naming a robot the board does not hold is damage: skip it
    // rather than run whatever (or the global robot) the number reaches.
    if (!board_robot(c.b, c.p)) return;
    // turn_robot names the robot only while its turn runs and goes back to 0 afterwards.
    c.w.turn_robot = c.p;
    robot_calls().robot_turn(c.w, c.p, c.x, c.y);
    c.w.turn_robot = 0;
}

void board_update(world &w) {
    if (!w.active_board) return;
    board &b = *w.active_board;
    w.slow_tick = w.slow_tick ? 0 : 1;
    if (!planes_whole(b)) return;
    reset_run_states(b);
    size_t cells = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    if (w.cell_marks.size() < cells) {
        w.cell_marks.resize(cells);
        w.cell_marks_size = static_cast<int32_t>(cells);
    }
    std::fill(w.cell_marks.begin(), w.cell_marks.begin() + static_cast<std::ptrdiff_t>(cells), 0);
    if (!forward_scan(w, b)) return;
    if (second_turn_wanted(b) && !backward_scan(w, b)) return;
    locate_player(w);
}

} // namespace vtl
