// Saved screens and help contexts. Both are plain fixed stacks: windows nest
// at most six deep, and help numbers are only carried, never shown.
#include "ui/screen_stack.h"

#include "display/text_screen.h"
#include "ui/error.h"

namespace vtl {

namespace {

text_cell saved_screens[screen_stack_slots][screen_cells];
int depth = 0;

// Deeper nesting than this only counts, so pops still pair with pushes.
constexpr int context_capacity = 64;
int contexts[context_capacity];
int context_depth = 0;
int context = 0;

} // namespace

void push_screen() {
    if (depth >= screen_stack_slots) {
        // The error box itself needs a slot to draw in.
        depth = 0;
        error("Windowing code bug", error_fatal, choice_exit, 0x1F01);
        return;
    }
    save_text_screen(saved_screens[depth++]);
}

void pop_screen() {
    if (depth == 0) {
        error("Windowing code bug", error_fatal, choice_exit, 0x1F02);
        return;
    }
    restore_text_screen(saved_screens[--depth]);
}

int screen_stack_depth() { return depth; }

void reset_screen_stack() {
    depth = 0;
    context_depth = 0;
    context = 0;
}

void push_context(int n) {
    if (context_depth < context_capacity) contexts[context_depth] = context;
    context_depth++;
    context = n;
}

void pop_context() {
    if (context_depth == 0) return;
    context_depth--;
    if (context_depth < context_capacity) context = contexts[context_depth];
}

int current_context() { return context; }

int dialog_context() { return context == 72 ? 98 : context; }

} // namespace vtl
