// Robot commands that steer the robot's own program: stopping and waiting,
// jumps and loops, locking, zapping and restoring labels, the coordinate
// prefixes, the "if" tests, typed-text tests and sends to other robots.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "bytecode/bytecode.h"
#include "counters/strings.h"
#include "display/graphics_state.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/movement.h"
#include "robots/commands.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "ui/line_editor.h"
#include "ui/screen_stack.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// The smaller of the recorded size and the bytes really held, so that a walk through the program
// given this size stays inside the buffer even when the two disagree.
int program_bytes(const robot &r) {
    return r.program_size < static_cast<int>(r.program.size()) ? r.program_size
                                                              : static_cast<int>(r.program.size());
}

// ---- Stopping, waiting, jumping

result cmd_end(turn_state &t) {
    t.r.program_line = 0;
    if (t.first) t.r.run_state = 1;
    return result::ends_turn;
}

result cmd_wait(turn_state &t) {
    // The count is cut to 0..255 to fit the byte counter it is compared with; a wait of 256
    // becomes 0 and can pass at once.
    int n = argument_value(t, 0) & 255;
    t.still = !t.unsure;
    // The test comes before the increment. From a counter of 0, "wait 3" ends three turns while it
    // goes to 1, 2 and 3, and the fourth visit completes.
    if (n == t.r.line_position) return done;
    // Counted in a byte, as files keep it: a count beyond 255 from a
    // damaged save comes round instead of waiting for ever.
    t.r.line_position = (t.r.line_position + 1) & 255;
    if (t.first) t.r.run_state = 1;
    return result::ends_turn;
}

result cmd_cycle(turn_state &t) {
    t.r.cycle = argument_value(t, 0);
    // The turn is ended by this flag and not by ends_turn, so the command still counts as
    // completed; cmd_wait returns ends_turn to be run again.
    t.turn_over = true;
    return done;
}

result cmd_goto(turn_state &t) {
    goto_label(t, 0);
    t.still = !t.unsure;
    return done;
}

result cmd_nothing(turn_state &) { return done; }

result cmd_comment(turn_state &t) {
    const char *text = argument_raw_text(t, 0);
    // A comment starting with '@' renames the robot to the text after it; other comments do
    // nothing.
    if (text[0] != '@') return done;
    char name[interp_size];
    interpolate(t.w, text + 1, t.id, name);
    // Cuts the interpolated name to what a robot name can hold, with its closing zero, before
    // either branch uses it.
    name[robot_name_size - 1] = 0;
    // Id 0, or a turn without a board, just gets its name field written. Other robots go through
    // robot_rename, which is also handed the board, the owner of the robots_by_name list.
    if (t.id == 0 || !t.w.active_board) copy_field(t.r.name, sizeof t.r.name, name);
    else robot_rename(*t.w.active_board, t.r, name);
    return done;
}

result cmd_lockself(turn_state &t) {
    t.r.locked = 1;
    return done;
}

result cmd_unlockself(turn_state &t) {
    t.r.locked = 0;
    return done;
}

// Shared by zap and restore, which differ in the operation passed in. The passes stop as soon as
// the operation returns 0, and a count of zero or less makes none.
result repeat_on_label(turn_state &t, int (*operation)(robot &, const char *)) {
    char label[interp_size];
    argument_interpolated(t, 0, label);
    int32_t n = argument_value(t, 1);
    // Each pass changes one label; no more passes than labels can matter.
    if (n > t.r.label_count) n = t.r.label_count;
    for (int32_t i = 0; i < n; i++)
        if (!operation(t.r, label)) break;
    return done;
}

result cmd_zap(turn_state &t) { return repeat_on_label(t, label_zap); }
result cmd_restore(turn_state &t) { return repeat_on_label(t, label_restore); }

result cmd_loop_start(turn_state &t) {
    // A robot has one loop counter, so starting an inner loop also resets the count of the loop
    // around it.
    t.r.loops = 0;
    return done;
}

result cmd_loop(turn_state &t) {
    int32_t n = argument_value(t, 0);
    // With "loop 3" the counter is 0, 1 and 2 on the first three arrivals, which jump back; on the
    // fourth it is 3 and the program runs on. The body has then run four times.
    if (t.r.loops < n) {
        const uint8_t *program = t.r.program.data();
        int size = program_bytes(t.r);
        // Walks back to the nearest loop start, command 251, or to the program's first command if
        // there is none. This needs the interpreter to go on after the command at program_line:
        // running 251 again would put the counter back to 0.
        int back = previous_command(program, size, t.position);
        while (back != no_command && command_number(program, back) != 251)
            back = previous_command(program, size, back);
        t.r.program_line = back != no_command ? back : first_command(program, size);
    }
    t.r.loops++;
    return done;
}

result cmd_abort_loop(turn_state &t) {
    const uint8_t *program = t.r.program.data();
    int size = program_bytes(t.r);
    // Looks forward from the current command for the nearest 252 and puts the robot there, to go
    // on after it. Without one, program_line is left as it was.
    for (int p = next_command(program, size, t.position); p != no_command; p = next_command(program, size, p)) {
        if (command_number(program, p) == 252) {
            t.r.program_line = p;
            break;
        }
    }
    return done;
}

// ---- Coordinate prefixes

result set_prefixes(turn_state &t, int first, int single, int last, bool robot_relative) {
    // The robot-relative prefixes need a robot with a place on the board, so id 0 leaves the three
    // settings and keeps_prefix untouched.
    if (robot_relative && t.id == 0) return done;
    world &w = t.w;
    // A negative value means "leave this one as it is". That lets two prefixes add up: command 193
    // and then 196 leave rel_first at 5 and rel_last at 6.
    if (first >= 0) w.rel_first = first;
    if (single >= 0) w.rel_single = single;
    if (last >= 0) w.rel_last = last;
    // The prefix is meant for the coordinates of a later command, so it has to outlive this one.
    t.keeps_prefix = true;
    return done;
}

result cmd_rel_self(turn_state &t) { return set_prefixes(t, 1, 1, 1, true); }
result cmd_rel_player(turn_state &t) { return set_prefixes(t, 2, 2, 2, false); }
result cmd_rel_counters(turn_state &t) { return set_prefixes(t, 3, 3, 3, false); }
result cmd_rel_self_first(turn_state &t) { return set_prefixes(t, 5, -1, -1, true); }
result cmd_rel_self_last(turn_state &t) { return set_prefixes(t, -1, -1, 5, true); }
result cmd_rel_player_first(turn_state &t) { return set_prefixes(t, 6, -1, -1, false); }
result cmd_rel_player_last(turn_state &t) { return set_prefixes(t, -1, -1, 6, false); }
result cmd_rel_counters_first(turn_state &t) { return set_prefixes(t, 7, -1, -1, false); }
result cmd_rel_counters_last(turn_state &t) { return set_prefixes(t, -1, -1, 7, false); }

// ---- Tests

bool compare_holds(int code, int c) {
    // Here c is the sign of left against right. For 4 against 7 it is -1, so codes 1 (less), 4
    // (not greater) and 5 (different) hold. An unknown code holds for nothing and so gives no
    // jump.
    switch (code) {
    case 0: return c == 0;
    case 1: return c < 0;
    case 2: return c > 0;
    case 3: return c >= 0;
    case 4: return c <= 0;
    case 5: return c != 0;
    default: return false;
    }
}

result cmd_if_compare(turn_state &t) {
    int c;
    // The first argument alone decides between a text and a number comparison; the right side is
    // then read to suit.
    if (is_string_name(argument_raw_text(t, 0))) {
        char name[interp_size], text[interp_size];
        argument_interpolated(t, 0, name);
        const uint8_t *data = nullptr;
        uint32_t length = argument_value_text(t, 2, text, &data);
        // The left string is fetched after the right side has been worked out, so its slice is not
        // held while arguments are still being evaluated.
        string_slice a = string_get(t.w, name);
        string_slice b{nullptr, data, length};
        // The work charged is the shorter length, which bounds how many characters the two can
        // have in common.
        charge_cycle_work(t.w, std::min(a.length, b.length));
        c = string_compare(a, b);
    } else {
        int32_t a = argument_value(t, 0), b = argument_value(t, 2);
        // Compared and not subtracted, since a - b can overflow, as with -2147483648 and 1.
        c = a < b ? -1 : a > b ? 1 : 0;
        t.still = true;
    }
    if (compare_holds(argument_code(t, 1), c)) goto_label(t, 3);
    // Settled last, when all the arguments have been read, so that a t.unsure set by any of them
    // counts.
    t.still = t.still && !t.unsure;
    return done;
}

bool condition_now(turn_state &t) {
    return condition_holds(t.w, t.id, t.x, t.y, t.r.walk_direction, t.blocked, argument_code(t, 0));
}

result cmd_if_condition(turn_state &t) {
    if (condition_now(t)) goto_label(t, 1);
    return done;
}

result cmd_if_not_condition(turn_state &t) {
    if (!condition_now(t)) goto_label(t, 1);
    return done;
}

// Without a board this gives a literal and not a null pointer, so the callers can hand the result
// straight to the string functions.
const char *input_text(const turn_state &t) { return t.w.active_board ? t.w.active_board->input_text : ""; }

result cmd_if_string_is(turn_state &t) {
    char text[interp_size];
    argument_interpolated(t, 0, text);
    if (strcasecmp(input_text(t), text) == 0) goto_label(t, 1);
    return done;
}

result cmd_if_string_is_not(turn_state &t) {
    char text[interp_size];
    argument_interpolated(t, 0, text);
    if (strcasecmp(input_text(t), text) != 0) goto_label(t, 1);
    return done;
}

bool pattern_matches(const char *pattern, const char *text) {
    // The pattern is walked, not the text, so text left over after the pattern's end still
    // matches: "A#" accepts "a7xyz". A '*' accepts at once and whatever follows it is not looked
    // at. Past the end of the text c is 0, which fails a letter, '#' or '_' but passes '?'.
    size_t length = std::strlen(text);
    for (size_t i = 0; pattern[i]; i++) {
        int p = std::toupper(static_cast<unsigned char>(pattern[i]));
        int c = i < length ? std::toupper(static_cast<unsigned char>(text[i])) : 0;
        if (p == '*') return true;
        if (p == '?') continue;
        if (p == '#' ? (c >= '0' && c <= '9') : p == '_' ? (c >= 'A' && c <= 'Z') : p == c) continue;
        return false;
    }
    return true;
}

result cmd_if_string_matches(turn_state &t) {
    char pattern[interp_size];
    argument_interpolated(t, 0, pattern);
    if (pattern_matches(pattern, input_text(t))) goto_label(t, 1);
    return done;
}

// The first word of the typed text: up to its first space among the first
// input_length characters.
size_t first_word_length(const board &b) {
    // A negative input_length counts as 0, and strnlen keeps the search inside the buffer. "north
    // gate" with length 10 gives 5; with length 3 no space is seen and the whole 10 characters
    // count as the word.
    size_t limit = std::min<size_t>(std::max(0, b.input_length), strnlen(b.input_text, sizeof b.input_text));
    for (size_t i = 0; i < limit; i++)
        if (b.input_text[i] == ' ') return i;
    return strnlen(b.input_text, sizeof b.input_text);
}

result cmd_if_first_string(turn_state &t) {
    if (!t.w.active_board) return done;
    const board &b = *t.w.active_board;
    char text[interp_size];
    argument_interpolated(t, 0, text);
    size_t n = first_word_length(b);
    // The lengths must agree as well: comparing just n characters would let "northern" pass for a
    // typed "north".
    if (std::strlen(text) == n && strncasecmp(b.input_text, text, n) == 0) goto_label(t, 1);
    return done;
}

result cmd_if_alignedrobot(turn_state &t) {
    if (t.id == 0 || !t.w.active_board) return done;
    char name[interp_size];
    argument_interpolated(t, 0, name);
    // Copy the matches first: a jump does not change the list, but be safe
    // against a list that grows while it is walked.
    auto list = t.w.active_board->robots_by_name;
    for (robot *other : list) {
        if (strcasecmp(other->name, name) != 0) continue;
        // Sharing a row or a column is enough. The walk does not stop at a match, so each further
        // robot that fits calls goto_label again.
        if (other->pos_x == t.x || other->pos_y == t.y) goto_label(t, 1);
    }
    return done;
}

// ---- Typed text

void recount_input(board &b) {
    // The length and the number are copies derived from the text, so this must follow every edit
    // of it. "12 apples" gives the number 12, a text without leading digits gives 0.
    b.input_length = static_cast<int32_t>(strnlen(b.input_text, sizeof b.input_text));
    b.input_number = std::atoi(b.input_text);
}

result cmd_clip_input(turn_state &t) {
    if (!t.w.active_board) return done;
    board &b = *t.w.active_board;
    size_t limit = std::min<size_t>(std::max(0, b.input_length), strnlen(b.input_text, sizeof b.input_text));
    size_t space = limit;
    for (size_t i = 0; i < limit; i++)
        if (b.input_text[i] == ' ') {
            space = i;
            break;
        }
    // Without a space the single word is all there is, so clipping it leaves nothing.
    if (space == limit) {
        b.input_text[0] = 0;
    } else {
        size_t from = space;
        while (b.input_text[from] == ' ') from++;
        // "go  north" has its space at 2 and from at 4, so "north" moves to the front. The ranges
        // can overlap, hence memmove, and the extra byte carries the closing zero along.
        std::memmove(b.input_text, b.input_text + from, strnlen(b.input_text + from, sizeof b.input_text - from) + 1);
    }
    recount_input(b);
    return done;
}

// The player types a line into the board's input text. The prompt is shown
// on the row above the field.
result cmd_input_string(turn_state &t) {
    if (!t.w.active_board) return done;
    board &b = *t.w.active_board;
    char prompt[interp_size];
    argument_interpolated(t, 0, prompt);
    prompt[71] = 0;
    set_cursor_shape(cursor_hidden);
    // Saved before the blanking below, so that pop_screen brings the earlier screen back.
    push_screen();
    // On a faded screen the player could not see the field, so the screen is blanked and faded in
    // for the typing, then faded out again afterwards.
    bool faded = is_faded();
    if (faded) {
        clear_text_screen(' ', 7);
        fade_in_instant();
    }
    for (int i = 0; prompt[i] && 5 + i < screen_columns; i++)
        draw_cell(static_cast<unsigned char>(prompt[i]), 15, 5 + i, 12, 0, 0);
    // The editor works directly in the board's buffer, so the previous answer is cleared first.
    b.input_text[0] = 0;
    edit_line(b.input_text, 70, 5, 13, 15, 1, 0, nullptr);
    if (faded) fade_out_instant();
    pop_screen();
    recount_input(b);
    return done;
}

// ---- Messages

// A send that moved the robot itself jumps at once.
result after_send(turn_state &t, int line_before) {
    // The senders note program_line just before sending; a different value afterwards means the
    // message reached this robot and moved it.
    if (t.r.program_line != line_before) t.jumped = true;
    return done;
}

result cmd_send_named(turn_state &t) {
    char name[interp_size], label[interp_size];
    argument_interpolated(t, 0, name);
    argument_interpolated(t, 1, label);
    int before = t.r.program_line;
    message_named(t.w, name, label, 0);
    return after_send(t, before);
}

result send_to_cell(turn_state &t, int x, int y, int label_index) {
    char label[interp_size];
    argument_interpolated(t, label_index, label);
    int before = t.r.program_line;
    message_cell(t.w, t.id, x, y, label);
    return after_send(t, before);
}

result cmd_send_direction(turn_state &t) {
    if (t.id == 0 || !t.w.active_board) return done;
    int d = argument_direction(t, 0);
    int nx = t.x, ny = t.y;
    // Robot directions 1..4 become 0..3 for step_dir. A nonzero result means there is no such
    // neighbour, and nothing is sent.
    if (d < 1 || d > 4 || step_dir(*t.w.active_board, t.x, t.y, d - 1, nx, ny) != 0) return done;
    return send_to_cell(t, nx, ny, 1);
}

result cmd_send_at(turn_state &t) {
    int x = argument_value(t, 0), y = argument_value(t, 1);
    // No check for id 0 here: the coordinates need not depend on the robot's own cell.
    rel_apply_single(t.w, t.x, t.y, x, y);
    return send_to_cell(t, x, y, 2);
}

result cmd_send_of_player(turn_state &t) {
    if (!t.w.active_board) return done;
    int px = t.w.player_x, py = t.w.player_y;
    // argument_direction is given no cell, so the direction is resolved here from the player's
    // position, with the robot's own walk direction.
    int d = resolve_dir(t.w, argument_code(t, 0), px, py, t.r.walk_direction, t.blocked);
    int nx = px, ny = py;
    if (d < 1 || d > 4 || step_dir(*t.w.active_board, px, py, d - 1, nx, ny) != 0) return done;
    return send_to_cell(t, nx, ny, 1);
}

// Pairs each command number with its handler. The rows are not in strict numeric order (111
// follows 113), so a reader must not rely on sorting. The numbers 251 and 252 are also written out
// in cmd_loop and cmd_abort_loop and must change together with them.
constexpr command_row rows[] = {
    {0, cmd_end},
    {2, cmd_wait},
    {3, cmd_cycle},
    {16, cmd_if_compare},
    {17, cmd_nothing},
    {18, cmd_if_condition},
    {19, cmd_if_not_condition},
    {29, cmd_goto},
    {30, cmd_send_named},
    {47, cmd_nothing},
    {51, cmd_lockself},
    {52, cmd_unlockself},
    {53, cmd_send_direction},
    {54, cmd_zap},
    {55, cmd_restore},
    {81, cmd_send_at},
    {99, cmd_send_of_player},
    {106, cmd_nothing},
    {107, cmd_comment},
    {108, cmd_nothing},
    {112, cmd_if_string_is},
    {113, cmd_if_string_is_not},
    {111, cmd_input_string},
    {114, cmd_if_string_matches},
    {140, cmd_rel_self},
    {141, cmd_rel_player},
    {142, cmd_rel_counters},
    {193, cmd_rel_self_first},
    {194, cmd_rel_self_last},
    {195, cmd_rel_player_first},
    {196, cmd_rel_player_last},
    {197, cmd_rel_counters_first},
    {198, cmd_rel_counters_last},
    {202, cmd_clip_input},
    {227, cmd_if_alignedrobot},
    {231, cmd_if_first_string},
    {251, cmd_loop_start},
    {252, cmd_loop},
    {253, cmd_abort_loop},
};

} // namespace

// The span points at a constant table of static lifetime, so callers may keep it.
std::span<const command_row> flow_command_rows() { return rows; }

} // namespace vtl
