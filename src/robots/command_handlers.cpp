// The handler table: one entry per command number, assembled once from the
// rows each command group lists.
#include <array>

#include "robots/commands.h"

namespace vtl {

namespace {

using rows_of = std::span<const command_row> (*)();

constexpr rows_of groups[] = {
    flow_command_rows,   variable_command_rows, board_command_rows,
    player_command_rows, message_command_rows,  graphics_command_rows,
};

std::array<command_handler, 256> assemble() {
    std::array<command_handler, 256> table{};
    for (rows_of rows : groups)
        for (const command_row &row : rows())
            if (!table[row.number]) table[row.number] = row.handler;
    return table;
}

const std::array<command_handler, 256> handler_table = assemble();

} // namespace

command_handler command_handler_of(int number) { return handler_table[number & 0xFF]; }

void command_row_census(int counts[256]) {
    for (int i = 0; i < 256; i++) counts[i] = 0;
    for (rows_of rows : groups)
        for (const command_row &row : rows()) counts[row.number]++;
}

} // namespace vtl
