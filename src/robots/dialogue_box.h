// A robot's dialogue box: the run of text lines and choices around a
// command, shown in the scroll window until the player picks a choice or
// closes it.
#pragma once

namespace vtl {

struct world;
struct robot;

// Command numbers of the box lines.
enum box_command : int {
    box_blank = 47,
    box_text = 103,
    box_choice = 104,
    box_if_choice = 105,
    box_label = 106,
    box_coded = 116,
    box_centred = 117,
    box_hidden_choice = 249, // a conditional choice whose counter is 0, while the box is open
};

bool is_box_line(int number);

// Moves n lines (at most 100000) forward or back within the box section,
// stepping over labels and hidden choices; stops at the section's ends.
int box_line_forward(const robot &r, int position, int n);
int box_line_back(const robot &r, int position, int n);

// Shows the box for the section around the command at position and waits
// for the player. out_label (512 bytes) receives the chosen label, or ""
// when the box was closed without a choice.
void dialogue_box(world &w, robot &r, int position, int id, char *out_label);

} // namespace vtl
