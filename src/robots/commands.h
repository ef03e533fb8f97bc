// What a command handler is given and what it tells the turn: the state of
// one robot's turn, the three ways a command can end, the helpers that read
// arguments, and the handler table every command group fills.
//
// Adding commands. Each group file (cmd_flow.cpp, cmd_variables.cpp,
// cmd_board.cpp, cmd_player.cpp, cmd_messages.cpp, cmd_graphics.cpp) defines
// its `*_command_rows()` function returning a constexpr array of
// {number, handler} rows. The interpreter assembles the 256-entry table from
// those arrays once; a number that no group lists runs as "nothing" (the
// command completes). A number listed twice is refused by the table test.
//
// A handler runs only on a well-formed command: every argument of its table
// row lies inside the command, strings end with their zero. It reads them
// with the helpers below (by index, counting only encoded arguments: command
// words and filler words carry no byte).
#pragma once

#include <cstdint>
#include <span>

#include "bytecode/command_table.h"
#include "world/world.h"

namespace vtl {


// How a command ends.
enum class command_result : uint8_t {
    // The command is done: the prefixes are cleared, line_position becomes
    // 0, and unless `jumped` is set the robot steps to the next command. The
    // turn goes on unless `turn_over` is set or the command limit is reached.
    completes,
    // The turn ends at once without stepping: the robot stays on this
    // command (a wait in progress) or the command already set program_line.
    ends_turn,
    // The robot is gone or the world was replaced: the turn is left at once
    // and nothing of the robot or the board may be touched afterwards.
    returns,
};

// Space for one interpolated text, terminating zero included.
constexpr int interp_size = 512;

// The state of one turn (the robot's cell and the flags of the turn).
struct turn_state {
    world &w;
    robot &r;
    int id;           // the robot's number on the board; 0 for the global robot
    int x, y;         // the robot's cell; a command that moves the robot updates it
    int blocked[4];   // north, south, east, west: off the board or not floor
    bool first;       // no command has completed yet this turn
    bool jumped;      // the command placed program_line itself
    bool turn_over;   // the turn ends after this completed command
    bool moved;       // the robot or its surroundings changed: blocked is recomputed
    bool keeps_prefix; // a "rel" command: the prefixes survive, nothing is counted
    int count;        // commands completed this turn
    int position;     // the command being run (program_line when it started)
    uint16_t arguments[max_command_types]; // offsets of the encoded arguments
    int argument_count;
    // Set by a handler that knows its command changed no cell, moved neither
    // the robot nor the player and freed nothing: the turn then skips its
    // checks of where the two stand. Cleared before every command.
    bool still = false;
    // Set whenever the command reached something whose effects are not
    // known here (a counter by its name, an interpolated text, a label by
    // its text): a handler then never claims to be still.
    bool unsure = false;
};

using command_handler = command_result (*)(turn_state &t);

struct command_row {
    uint8_t number;
    command_handler handler;
};

// One per group file. Each returns its own constexpr rows.
std::span<const command_row> flow_command_rows();     // control flow, messages (cmd_flow.cpp)
std::span<const command_row> variable_command_rows(); // counters and strings (cmd_variables.cpp)
std::span<const command_row> board_command_rows();    // the robot on the board (cmd_board.cpp)
std::span<const command_row> player_command_rows();   // player, items, world (cmd_player.cpp)
std::span<const command_row> message_command_rows();  // message line, dialogue box, sound (cmd_messages.cpp)
std::span<const command_row> graphics_command_rows(); // characters, palette, overlay (cmd_graphics.cpp)

// The handler of a command number; null when no group has one.
command_handler command_handler_of(int number);
// Every number some group lists, with the number of groups listing it
// (for the table test: each must be 1).
void command_row_census(int counts[256]);

// ---- Reading arguments (index counts encoded arguments from 0)

// (These three are read on every command: inline.)
inline const uint8_t *argument_bytes(const turn_state &t, int index) {
    return t.r.program.data() + t.arguments[index];
}
// The 16-bit value of a number form, 0 for a string form.
inline uint16_t argument_code(const turn_state &t, int index) {
    const uint8_t *a = argument_bytes(t, index);
    return a[0] == 0 ? static_cast<uint16_t>(a[1] | (a[2] << 8)) : 0;
}
// eval_param: a number, a counter's value or an expression's.
int32_t argument_value(turn_state &t, int index);
// The string's own text, uninterpolated; "" for a number form.
inline const char *argument_raw_text(const turn_state &t, int index) {
    const uint8_t *a = argument_bytes(t, index);
    return a[0] == 0 ? "" : reinterpret_cast<const char *>(a + 1);
}
// The string interpolated into out (interp_size bytes); a number form gives
// its decimal printing.
char *argument_interpolated(turn_state &t, int index, char *out);
// The same text without copying when nothing in it needs replacing: the
// argument's own text, or out (interp_size) holding the interpolation.
const char *argument_text(turn_state &t, int index, char *out);
// The target of a counter command: argument_text's text, and *found the
// list's counter it names when no built-in counter or string takes the
// name (then the counter_*_at operations apply), else null (the named
// operations). When the text names one of the robot's local counters,
// *local is its slot instead (and *found null). Remembered by the robot
// between passes. *length, when given, receives the text's length in
// bytes, zero bytes a string put in it counted.
const char *argument_counter(turn_state &t, int index, char *out, counter **found, int32_t **local,
                             size_t *length = nullptr);
// The text of a value as the variable commands need it: a number's
// printing, or the interpolated text, or the value of the string it names.
// Returns the length; the bytes are in out (interp_size) or, for a string's
// value, referenced by *data.
uint32_t argument_value_text(turn_state &t, int index, char *out, const uint8_t **data);
// A direction argument resolved from the robot's cell: 1..4, or the raw
// values 0, 5, 11, 12, 14.
int argument_direction(turn_state &t, int index);
// A colour or parameter argument: the code of a number form, or eval of a
// string form.
int argument_color(turn_state &t, int index);

// ---- Effects on the turn

// The "goto L" of the commands: message_self of the interpolated label;
// sets jumped when it was taken. Returns true when taken.
bool goto_label(turn_state &t, int label_index);
// Resolves a direction code (with modifiers) for this turn's robot.
int resolve_turn_direction(turn_state &t, int code);

} // namespace vtl
