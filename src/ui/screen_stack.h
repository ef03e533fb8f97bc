// The stack of saved screens under open windows, and the help-context
// numbers that dialogs carry up and down while they are open.
#pragma once

namespace vtl {

constexpr int screen_stack_slots = 6;

// Saves the whole text screen; a seventh nested save is a program fault and
// ends the program through the error box.
void push_screen();
// Restores the last saved screen; with nothing saved, likewise a fault.
void pop_screen();
int screen_stack_depth();
// Forgets every saved screen and help context (a fresh start, for tests).
void reset_screen_stack();

void push_context(int context);
void pop_context();
int current_context();
// What a dialog pushes: the current number, with 72 standing for 98.
int dialog_context();

} // namespace vtl
