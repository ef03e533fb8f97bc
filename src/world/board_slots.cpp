// Finding and making room for a new robot, scroll or sensor on a board.
#include "world/board_slots.h"

#include <algorithm>
#include <vector>

#include "world/world.h"

namespace vtl {

namespace {

// Tables are numbered from 1; count is the highest number in use so far
// and capacity grows by doubling, as the file readers leave it.
template <typename T>
int new_slot(std::vector<T *> &table, int32_t &count, int32_t &capacity) {
    if (table.empty()) table.push_back(nullptr);
    int used = std::min<int>(count, static_cast<int>(table.size()) - 1);
    for (int i = 1; i <= used; i++)
        if (!table[i]) return i;
    int n = used + 1;
    if (n > max_board_objects) return -1;
    if (n > capacity) capacity = std::min(max_board_objects, std::max(1, capacity * 2));
    if (capacity < n) capacity = n;
    if (static_cast<int>(table.size()) < n + 1) table.resize(n + 1, nullptr);
    count = n;
    return n;
}

} // namespace

int robot_new_slot(board &b) { return new_slot(b.robots, b.robot_count, b.robot_capacity); }
int scroll_new_slot(board &b) { return new_slot(b.scrolls, b.scroll_count, b.scroll_capacity); }
int sensor_new_slot(board &b) { return new_slot(b.sensors, b.sensor_count, b.sensor_capacity); }

} // namespace vtl
