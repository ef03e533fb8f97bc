// Arbitrary bytes as an image-section file, pasted into a small board that
// holds robots, a sign, a sensor and the player, or into its overlay or the
// virtual layer. The loader must refuse or paste without reading or writing
// outside anything, and leave the board whole: every robot cell names a
// robot standing there, no record is named twice, one player. The result is
// cut again as a section, so saving is exercised too. Links the world layer
// only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "things/things.h"
#include "world/image_section.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace {

constexpr int W = 12, H = 8;

// A board with robots 1 and 2, sign 1, sensor 1 (under nothing) and the
// player, an overlay, and a 16 x 4 virtual layer.
void make_board(vtl::world &w) {
    vtl::board *b = vtl::board_new();
    b->overlay_mode = 1;
    vtl::board_allocate_planes(*b, W, H);
    w.boards.assign(1, b);
    w.board_count = 1;
    w.active_board = b;
    b->robots.assign(3, nullptr);
    b->robots[0] = &w.world_robot;
    for (int n = 1; n <= 2; n++) {
        vtl::robot *r = vtl::robot_new();
        vtl::robot_resize_program(*r, 2);
        r->program[0] = 0xFF;
        r->program[1] = 0x00;
        r->in_use = 1;
        r->pos_x = n * 3, r->pos_y = 1;
        r->name[0] = static_cast<char>('a' + n);
        b->robots[n] = r;
        vtl::name_insert(*b, r);
        b->id_plane[W + n * 3] = vtl::thing_robot;
        b->param_plane[W + n * 3] = static_cast<uint8_t>(n);
    }
    b->robot_count = b->robot_capacity = 2;
    b->scrolls.assign(2, nullptr);
    b->scrolls[1] = vtl::scroll_new();
    b->scroll_count = b->scroll_capacity = 1;
    b->id_plane[2 * W + 1] = vtl::thing_sign;
    b->param_plane[2 * W + 1] = 1;
    b->sensors.assign(2, nullptr);
    b->sensors[1] = vtl::sensor_new();
    b->sensor_count = b->sensor_capacity = 1;
    b->id_plane[3 * W + 4] = vtl::thing_sensor;
    b->param_plane[3 * W + 4] = 1;
    b->id_plane[5 * W + 5] = vtl::thing_player;
    w.vlayer_width = 16, w.vlayer_height = 4, w.vlayer_size = 64;
    w.vlayer_chars.assign(64, 32);
    w.vlayer_colors.assign(64, 7);
}

// What must hold of the board after any paste.
void check_board(vtl::world &w) {
    vtl::board &b = *w.active_board;
    std::vector<int> robot_uses(b.robots.size()), scroll_uses(b.scrolls.size()), sensor_uses(b.sensors.size());
    int players = 0;
    for (int at = 0; at < W * H; at++) {
        int id = b.id_plane[at], p = b.param_plane[at];
        if (id >= vtl::thing_total || b.under_id_plane[at] >= vtl::thing_total) std::abort();
        if (id == vtl::thing_player) players++;
        if (id == vtl::thing_robot || id == vtl::thing_pushable_robot) {
            if (p < 1 || p >= static_cast<int>(b.robots.size()) || !b.robots[p]) std::abort();
            if (b.robots[p]->pos_x != at % W || b.robots[p]->pos_y != at / W) std::abort();
            robot_uses[p]++;
        }
        if (id == vtl::thing_sign || id == vtl::thing_scroll) {
            if (p < 1 || p >= static_cast<int>(b.scrolls.size()) || !b.scrolls[p]) std::abort();
            scroll_uses[p]++;
        }
        for (int sensor_id : {id, static_cast<int>(b.under_id_plane[at])}) {
            if (sensor_id != vtl::thing_sensor) continue;
            int q = sensor_id == id ? p : b.under_param_plane[at];
            if (q < 1 || q >= static_cast<int>(b.sensors.size()) || !b.sensors[q]) std::abort();
            sensor_uses[q]++;
        }
    }
    if (players != 1) std::abort();
    size_t robots = 0;
    for (size_t n = 1; n < b.robots.size(); n++) {
        if (robot_uses[n] > 1) std::abort();
        robots += b.robots[n] != nullptr;
    }
    if (robots > vtl::max_board_objects || b.robots_by_name.size() != robots) std::abort();
    for (int u : scroll_uses)
        if (u > 1) std::abort();
    for (int u : sensor_uses)
        if (u > 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static vtl::world *w = [] {
        auto *fresh = new vtl::world;
        vtl::world_init(*fresh);
        return fresh;
    }();
    make_board(*w);
    // The place and the destination come from the length, so that any file
    // is a valid input as it stands; -1 and the far edges are included.
    int destination = static_cast<int>(size % 3);
    int x = static_cast<int>((size / 3) % (W + 1)) - 1;
    int y = static_cast<int>((size / 39) % (H + 1)) - 1;
    vtl::vtm_section s;
    if (vtl::vtm_parse(data, size, s) == vtl::vtm_ok) {
        vtl::vtm_apply(*w, s, x, y, destination);
        if (!s.robots.empty()) std::abort(); // every record placed or freed
        check_board(*w);
        vtl::byte_writer out;
        vtl::vtm_encode(*w, 0, 0, W, H, vtl::vtm_board, true, out);
        vtl::vtm_section again;
        if (vtl::vtm_parse(out.data.data(), out.data.size(), again) != vtl::vtm_ok) std::abort();
        vtl::vtm_section_free(again);
    }
    vtl::world_clear_boards(*w);
    return 0;
}
