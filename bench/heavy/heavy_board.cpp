// The heavy board: its robots' program, the mix of active things, and the
// builder that places them with a fixed seed.
#include "heavy_board.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "counters/counters.h"
#include "display/graphics_state.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/robot_labels.h"

namespace vtl {

namespace {

// Builds a crowded world that is the same at each construction. The constructor parses a generated
// text with one robot, then writes straight into the board: add_robots clones that robot, and
// place_things scatters the active mix, both drawing cells from one seeded generator, so their
// order is part of the result. heavy_digest boils the state down to one number for comparing runs,
// and start_heavy_display brings up video separately from the world.
constexpr int board_w = 200, board_h = 100, robot_total = 255, robots_in_view = 120;
constexpr int player_x = board_w / 2, player_y = board_h / 2;

struct placement {
    int id, count, param;
};

// 2,000 active things in all.
constexpr placement active_mix[] = {
    {thing_goblin, 200, 0xC0},      {thing_ghost, 120, 0x04},      {thing_snake, 120, 0x31},
    {thing_spider, 120, 0x00},      {thing_bear, 80, 0x03},        {thing_runner, 80, 0x01},
    {thing_thief, 50, 0x03},        {thing_bear_cub, 50, 0x05},    {thing_eye, 40, 0x02},
    {thing_spitting_tiger, 40, 0x22}, {thing_dragon, 30, 0x05},    {thing_fish, 20, 0x00},
    {thing_bullet, 200, 0x06},      {thing_missile, 80, 0x02},     {thing_seeker, 80, 0x7F},
    {thing_fire, 200, 0x00},        {thing_cw_rotate, 80, 0x00},   {thing_ccw_rotate, 80, 0x00},
    {thing_transport, 80, 0x02},    {thing_lazer_gun, 40, 0x22},   {thing_bullet_gun, 40, 0x07},
    {thing_spinning_gun, 20, 0x07}, {thing_pusher, 60, 0x02},      {thing_e_moving_wall, 30, 0x00},
    {thing_energizer, 30, 0x00},    {thing_lava, 30, 0x00},
};
// Summed at compile time: raising one count means lowering another, or changing the total here.
static_assert([] {
    int n = 0;
    for (const placement &p : active_mix) n += p.count;
    return n;
}() == 2000);

// Each robot walks until it has taken a few steps or meets something, then
// turns; every turn it counts its steps and a board total, compares them
// with counters and waits a cycle.
const char *const robot_program = R"(   : "start"
   walk randnb
   : "loop"
   inc "local1" 1
   inc "steps" 1
   if "local1" > "turnat" then "turn"
   if blocked flow then "turn"
   set "last" "local1"
   wait 1
   goto "loop"
   : "turn"
   set "local1" 0
   walk randnb
   goto "loop"
   : "thud"
   walk randnb
   goto "loop"
)";

// The board source: floor, the player and one robot; everything else is
// placed afterwards (a map names each robot number once).
std::string heavy_source() {
    // Rows are 201 characters with the newline, so cell (x, y) is at y * 201 + x: the player's '@'
    // at (100, 50) goes to 10150.
    std::string map(board_h * (board_w + 1), '.');
    for (int y = 0; y < board_h; y++) map[y * (board_w + 1) + board_w] = '\n';
    map[player_y * (board_w + 1) + player_x] = '@';
    map[(player_y - 3) * (board_w + 1) + player_x - 3] = 'R';
    // The size is spelled out in the text and must follow board_w and board_h.
    return "world \"heavy\"\nboard 0 \"heavy\"\n size 200 100\n view 0 0 80 25\n legend\n"
           "  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n  R = Robot 15 1 / Floor 7\n end\n map\n" +
           map + " robot 1\n  name \"r\"\n  source\n" + robot_program + "  endsource\n end\nend\n";
}

// A free floor cell: within the board window round the player when near,
// anywhere off the walls otherwise.
int free_cell(const board &b, std::mt19937 &pick, bool near) {
    // Near means x 62 to 137 and y 39 to 60; otherwise the outermost cells are left out. Tries
    // until it hits floor, so some must remain, and the caller must overwrite the cell's id before
    // asking again or two things could share it.
    for (;;) {
        int x = near ? player_x - 38 + static_cast<int>(pick() % 76) : 1 + static_cast<int>(pick() % (board_w - 2));
        int y = near ? player_y - 11 + static_cast<int>(pick() % 22) : 1 + static_cast<int>(pick() % (board_h - 2));
        int at = x + y * board_w;
        if (b.id_plane[at] == thing_floor) return at;
    }
}

// Robots 2..255 as copies of robot 1 (each with its own walk), the first
// ones in view.
void add_robots(world &w, board &b, std::mt19937 &pick) {
    // Slot 0 is the world's own robot, so a robot's number is its index in this list.
    if (b.robots.empty()) b.robots.push_back(nullptr);
    b.robots[0] = &w.world_robot;
    b.robots.resize(robot_total + 1, nullptr);
    robot &first = *b.robots[1];
    for (int placed = 2; placed <= robot_total; placed++) {
        int at = free_cell(b, pick, placed <= robots_in_view);
        robot *r = new robot(first);
        std::snprintf(r->name, sizeof r->name, "r%d", placed);
        r->pos_x = at % b.width;
        r->pos_y = at / b.width;
        b.robots[placed] = r;
        b.id_plane[at] = thing_robot;
        b.color_plane[at] = static_cast<uint8_t>(9 + placed % 7);
        // The cell's parameter byte carries the robot's number, which caps robot_total at 255.
        b.param_plane[at] = static_cast<uint8_t>(placed);
    }
    b.robot_count = b.robot_capacity = robot_total;
    // The name list leaves out slot 0 and has to be complete before it is sorted.
    b.robots_by_name.clear();
    for (int i = 1; i <= robot_total; i++) {
        label_scan(*b.robots[i]);
        b.robots_by_name.push_back(b.robots[i]);
    }
    b.named_robot_count = robot_total;
    sort_robots_by_name(b);
}

// One thing in eight of each kind goes near the player, about 250 in all, and the rest anywhere.
void place_things(board &b, std::mt19937 &pick) {
    for (const placement &p : active_mix)
        for (int i = 0; i < p.count; i++) {
            int at = free_cell(b, pick, i % 8 == 0);
            b.id_plane[at] = static_cast<uint8_t>(p.id);
            b.param_plane[at] = static_cast<uint8_t>(p.param);
            b.color_plane[at] = static_cast<uint8_t>(1 + pick() % 15);
        }
}

// The FNV-1a step on a whole 64-bit value: the multiplication between values makes their order
// count.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

} // namespace

// ok is set on the last line only, so after a parse error the caller must test it before using w.
heavy_world::heavy_world(const std::string &resource_dir) {
    text_options options;
    options.resource_dir = resource_dir.c_str();
    std::string message;
    if (parse_world_text(heavy_source(), "heavy", ".", *source, options, message) != 0) {
        std::fprintf(stderr, "heavy board: %s\n", message.c_str());
        return;
    }
    board &b = *w.boards[0];
    w.active_board = &b;
    w.active_board_id = 0;
    std::mt19937 pick(20270103);
    add_robots(w, b, pick);
    place_things(b, pick);
    w.loaded = 1;
    w.commands = 40;
    w.speed = 1;
    w.builtin_messages_on = 1;
    // One zeroed mark per cell, 20,000 here; cell_marks_size has to agree with the vector.
    w.cell_marks.assign(static_cast<size_t>(b.width) * b.height, 0);
    w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
    // These must name the cell where heavy_source put the '@'.
    w.player_x = player_x;
    w.player_y = player_y;
    // Damage off, so that the player lives.
    for (int i = 0; i < thing_total; i++) w.thing_damage[i] = 0;
    counter_set(w, "LIVES", 3, 0);
    counter_set(w, "HEALTH", 100, 0);
    // The robots' limit: local1 is raised before the comparison, so an unblocked robot turns on
    // its seventh pass through the loop.
    counter_set(w, "turnat", 6, 0);
    install_counter_hooks(w);
    // Separate from pick, which only lays out the board; fixed as well, so that runs start alike.
    random_set_seed(12345);
    ok = true;
}

// Robots are left out, so the count compares with the 2,000 of active_mix.
int heavy_active_things(const board &b) {
    int n = 0;
    for (int i = 0; i < b.width * b.height; i++)
        n += thing_has(b.id_plane[i], prop_active) && b.id_plane[i] != thing_robot;
    return n;
}

// Also covers the global screen cells, so two equal worlds differ here if different screens were
// drawn.
uint64_t heavy_digest(const world &w) {
    uint64_t h = 0xcbf29ce484222325ull;
    const board &b = *w.active_board;
    size_t cells = static_cast<size_t>(b.width) * b.height;
    for (size_t i = 0; i < cells; i++) {
        // Id, colour and parameter get a byte each: 5, 7 and 2 pack to 0x020705.
        h = mix(h, b.id_plane[i] | b.color_plane[i] << 8 | b.param_plane[i] << 16);
        h = mix(h, b.under_id_plane[i] | b.under_color_plane[i] << 8 | b.under_param_plane[i] << 16);
    }
    for (const robot *r : b.robots)
        if (r) h = mix(mix(mix(h, r->pos_x), r->pos_y), static_cast<uint64_t>(r->program_line) << 32 | r->local_counters[0]);
    for (int i = 0; i < w.counter_count && static_cast<size_t>(i) < w.counter_list.size(); i++)
        h = mix(h, static_cast<uint32_t>(w.counter_list[i]->value));
    for (const text_cell &c : graphics_state.cells) h = mix(h, c.char_index | c.bg << 16 | static_cast<uint64_t>(c.fg) << 24);
    return mix(mix(h, w.player_x), w.player_y);
}

// Starts video once per process: later calls return true at once, while a failed start leaves
// started false and the next call tries again.
bool start_heavy_display() {
    static config_record config;
    static bool started = false;
    if (started) return true;
    config_defaults(config);
    config.automation.headless = 1;
    std::strcpy(config.video_output, "gp2x");
    platform_init(config);
    if (!start_video(config)) return false;
    fade_in_instant();
    set_cursor_shape(cursor_hidden);
    started = true;
    return true;
}

} // namespace vtl
