// Robot commands for the message line, yes/no questions, the dialogue box
// and its lines, the status counters and scroll colours, and music, samples
// and sound effects.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "audio/audio.h"
#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "bytecode/bytecode.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/player.h"
#include "robots/commands.h"
#include "robots/dialogue_box.h"
#include "robots/messages.h"
#include "ui/dialog.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// "wait play" holds the robot while more notes than this are queued.
constexpr int queue_wait_limit = 10;

// ---- The message line and questions

result cmd_message(turn_state &t) {
    char text[interp_size];
    argument_interpolated(t, 0, text);
    if (t.w.active_board) set_bottom_message(*t.w.active_board, text);
    return done;
}

result cmd_message_row(turn_state &t) {
    if (t.w.active_board) t.w.active_board->message_row = std::clamp(argument_value(t, 0), 0, 24);
    return done;
}

result cmd_message_column(turn_state &t) {
    if (t.w.active_board) t.w.active_board->message_column = std::clamp(argument_value(t, 0), 0, 79);
    return done;
}

result cmd_center_message(turn_state &t) {
    if (t.w.active_board) t.w.active_board->message_column = -1;
    return done;
}

result cmd_clear_message(turn_state &t) {
    if (t.w.active_board) t.w.active_board->message_timer = 0;
    return done;
}

template <int on>
result set_message_edges(turn_state &t) {
    t.w.message_edges = on;
    return done;
}

// A question on a faded screen is asked on a blank one.
result cmd_ask(turn_state &t) {
    char text[interp_size];
    argument_interpolated(t, 0, text);
    bool faded = is_faded();
    if (faded) {
        clear_text_screen(32, 7);
        fade_in_instant();
    }
    int answer = yes_no_box(&t.w, text);
    if (message_robot(t.r, answer == 0 ? "YES" : "NO", 1, 0) == 0) t.jumped = true;
    if (faded) fade_out_instant();
    return done;
}

// ---- The dialogue box

// The box is shown, then the robot moves past the whole run of box lines,
// or to the chosen label.
result cmd_box_line(turn_state &t) {
    robot &r = t.r;
    char label[interp_size];
    dialogue_box(t.w, r, t.position, t.id, label);
    int size = std::min(r.program_size, static_cast<int>(r.program.size()));
    int p = t.position, last = t.position;
    while (p != no_command && p < size && is_box_line(command_number(r.program.data(), p))) {
        last = p;
        p = next_command(r.program.data(), size, p);
    }
    bool at_end = p == no_command || p >= size || r.program[static_cast<size_t>(p)] == 0;
    int after = at_end ? 0 : p;
    // The choice is taken from the box's last line, so that a subroutine
    // returns to the first command after the box. A choice at the end of
    // the program still leads to its label.
    r.program_line = at_end ? 0 : last;
    bool taken = label[0] && message_self(t.w, r, label) == 0;
    // "#return" with nothing to return to is taken without a jump: the robot
    // must not stay on the box's last line, or the box would open again.
    bool stayed = r.program_line == last && command_number(r.program.data(), last) != box_label;
    if (!taken || stayed) r.program_line = after;
    return result::ends_turn;
}

// ---- Status counters and colours

result cmd_status_counter(turn_state &t) {
    int32_t n = argument_value(t, 0);
    if (n < 1 || n > status_counter_total) return done;
    char text[interp_size];
    argument_interpolated(t, 1, text);
    copy_field(t.w.status_counters[n - 1], status_counter_size, text);
    return done;
}

template <int32_t world::*field>
result set_color_field(turn_state &t) {
    t.w.*field = argument_color(t, 0);
    return done;
}

// ---- Music

void start_board_module(turn_state &t, const char *name) {
    board *b = t.w.active_board;
    if (!b) return;
    char m[interp_size];
    copy_field(m, sizeof m, name);
    size_t length = std::strlen(m);
    if (length > 1 && m[length - 1] == '*') {
        // The board keeps whatever plays when it is entered: the module is
        // not restarted when it is already this board's.
        m[length - 1] = 0;
        if (strcasecmp(m, b->mod_name) != 0) start_module(m);
        b->mod_name[0] = '*';
    } else {
        if (m[0] != '*') start_module(m);
        copy_field(b->mod_name, sizeof b->mod_name, m);
    }
    copy_field(t.w.playing_mod, sizeof t.w.playing_mod, m);
    set_module_volume(b->mod_volume);
}

result cmd_mod(turn_state &t) {
    char name[interp_size];
    start_board_module(t, argument_interpolated(t, 0, name));
    return done;
}

result cmd_end_mod(turn_state &t) {
    stop_module();
    if (t.w.active_board) t.w.active_board->mod_name[0] = 0;
    t.w.playing_mod[0] = 0;
    return done;
}

result cmd_volume(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    b->mod_volume = b->mod_volume_target = argument_value(t, 0);
    set_module_volume(b->mod_volume);
    return done;
}

result cmd_mod_fade_out(turn_state &t) {
    if (board *b = t.w.active_board) {
        b->mod_volume_step = -8;
        b->mod_volume_target = 0;
    }
    return done;
}

result cmd_mod_fade_in(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    b->mod_volume_step = 8;
    b->mod_volume_target = 255;
    char name[interp_size];
    start_board_module(t, argument_interpolated(t, 0, name));
    b->mod_volume = 0;
    set_module_volume(0);
    return done;
}

result cmd_mod_fade_to(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    int32_t target = argument_value(t, 0), s = argument_value(t, 1);
    if (target == b->mod_volume) {
        b->mod_volume_target = 0;
        b->mod_volume_step = 0;
        return done;
    }
    if (s == 0) s = 1;
    s = s < 0 ? (s == INT32_MIN ? INT32_MAX : -s) : s;
    b->mod_volume_target = target;
    b->mod_volume_step = target > b->mod_volume ? s : -s;
    return done;
}

result cmd_wait_mod_fade(turn_state &t) {
    board *b = t.w.active_board;
    if (!b || b->mod_volume == b->mod_volume_target) return done;
    return result::ends_turn;
}

result cmd_jump_mod_order(turn_state &t) {
    set_module_order(argument_value(t, 0));
    return done;
}

result cmd_mod_sam(turn_state &t) {
    if (music_switch()) play_module_sample(argument_value(t, 0), argument_value(t, 1));
    return done;
}

// ---- Samples and sound effects

result cmd_sam(turn_state &t) {
    int32_t frequency = std::max(argument_value(t, 0), 0);
    char name[interp_size];
    start_sample(frequency, argument_interpolated(t, 1, name));
    return done;
}

result cmd_end_sam(turn_state &) {
    stop_samples();
    return done;
}

result cmd_sfx(turn_state &t) {
    play_effect(argument_value(t, 0));
    return done;
}

result cmd_play(turn_state &t) {
    play_tune(argument_raw_text(t, 0), 0);
    return done;
}

result cmd_play_sfx(turn_state &t) {
    play_tune(argument_raw_text(t, 0), 1);
    return done;
}

result cmd_end_play(turn_state &) {
    clear_notes();
    return done;
}

result cmd_wait_play_tune(turn_state &t) {
    if (queued_note_count() > queue_wait_limit) return result::ends_turn;
    play_tune(argument_raw_text(t, 0), 0);
    return done;
}

result cmd_wait_play(turn_state &) {
    return queued_note_count() > queue_wait_limit ? result::ends_turn : done;
}

result cmd_change_sfx(turn_state &t) {
    int32_t n = argument_value(t, 0);
    if (n < 0 || n >= sfx_total) return done;
    copy_field(t.w.world_sfx[n], sfx_slot, argument_raw_text(t, 1));
    return done;
}

constexpr command_row rows[] = {
    {38, cmd_mod},
    {39, cmd_sam},
    {40, cmd_volume},
    {41, cmd_end_mod},
    {42, cmd_end_sam},
    {43, cmd_play},
    {44, cmd_end_play},
    {45, cmd_wait_play_tune},
    {46, cmd_wait_play},
    {48, cmd_sfx},
    {49, cmd_play_sfx},
    {102, cmd_message},
    {103, cmd_box_line},
    {104, cmd_box_line},
    {105, cmd_box_line},
    {116, cmd_box_line},
    {117, cmd_box_line},
    {120, set_color_field<&world::border_color>},
    {139, cmd_message_row},
    {144, cmd_jump_mod_order},
    {145, cmd_ask},
    {153, cmd_message_column},
    {154, cmd_center_message},
    {155, cmd_clear_message},
    {157, cmd_mod_sam},
    {158, cmd_volume},
    {159, set_color_field<&world::scroll_color_base>},
    {160, set_color_field<&world::scroll_color_corner>},
    {161, set_color_field<&world::scroll_color_title>},
    {162, set_color_field<&world::scroll_color_pointer>},
    {163, set_color_field<&world::scroll_color_arrow>},
    {199, cmd_mod_fade_out},
    {200, cmd_mod_fade_in},
    {210, cmd_change_sfx},
    {224, cmd_mod_fade_to},
    {233, cmd_wait_mod_fade},
    {238, cmd_status_counter},
    {254, set_message_edges<0>},
    {255, set_message_edges<1>},
};
static_assert(sizeof rows / sizeof rows[0] == 39);

} // namespace

std::span<const command_row> message_command_rows() { return rows; }

} // namespace vtl
