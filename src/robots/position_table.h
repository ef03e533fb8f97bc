// The tables a robot keeps by program position (argument memos, decoded
// commands): 64 entries in 32 pairs, a position hashed to a pair. Two
// positions of one loop that hash alike both stay, where one slot each would
// have them push each other out on every pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vtl {

constexpr size_t position_table_total = 64;

inline size_t position_pair(int position) {
    static_assert(position_table_total == 64, "the pair takes five bits");
    return ((static_cast<uint32_t>(position) * 0x9e3779b1u) >> 27) << 1;
}

// The entry holding this position, or null. The table must be whole.
template <class T> T *position_find(std::vector<T> &table, int position) {
    T *pair = table.data() + position_pair(position);
    if (pair[0].position == position) return &pair[0];
    if (pair[1].position == position) return &pair[1];
    return nullptr;
}

// The entry for this position: the one holding it, or else the first of
// its pair, whose entry moves to the second (the second's is dropped). The
// table is made whole first.
template <class T> T &position_claim(std::vector<T> &table, int position) {
    if (table.size() != position_table_total) table.assign(position_table_total, T{});
    if (T *held = position_find(table, position)) return *held;
    T *pair = table.data() + position_pair(position);
    pair[1] = pair[0];
    pair[0] = T{};
    pair[0].position = position;
    return pair[0];
}

} // namespace vtl
