// Dialog boxes: a framed window of focusable elements driven by keys and the
// mouse, the element kinds, and the two stock confirmations.
#pragma once

#include <cstdint>
#include <vector>

namespace vtl {

struct world;
struct dialog;
struct element;

using element_draw = void (*)(world *w, dialog &d, element &e, int color, bool focused);
// Key handlers return the key to pass on, 0 when they consumed it.
using element_key = int (*)(world *w, dialog &d, element &e, int key);
// Column and row are relative to the element.
using element_click = int (*)(world *w, dialog &d, element &e, int button, int column, int row,
                              bool newly_focused);
using element_drag = int (*)(world *w, dialog &d, element &e, int button, int column, int row);
using element_idle = int (*)(world *w, dialog &d, element &e);

// The common part of every element; kinds extend it. One without on_key
// cannot take the focus.
struct element {
    int x = 0, y = 0; // relative to the dialog's top-left corner
    int width = 0, height = 0;
    element_draw draw = nullptr;
    element_key on_key = nullptr;
    element_click on_click = nullptr;
    element_drag on_drag = nullptr;
    element_idle on_idle = nullptr;
    void (*destroy)(element *e) = nullptr;
};

struct dialog {
    int x = 0, y = 0, width = 0, height = 0;
    const char *title = "";
    int element_count = 0;
    std::vector<element *> elements;
    int focus = 0;
    int done = 0;
    int32_t result = 0;
    int (*key_hook)(world *w, dialog &d, int key) = nullptr;
    void *user = nullptr; // the owner's data, for its key hook
    bool screen_saved = false;
    const char *help_screen = nullptr; // the help key's page; null: the dialogs' page
};

void make_dialog(dialog &d, int x, int y, int width, int height, const char *title,
                 element *const *elements, int count, int focus);
// Frees the elements and restores the screen the dialog was drawn over.
void free_dialog(dialog &d);
// Runs the dialog until an element ends it; its result, or -1 for Esc.
int run_dialog(world *w, dialog &d);

// 0 OK, 1 Cancel, -1 Esc.
int confirm_box(world *w, const char *message);
// 0 Yes, 1 No, -1 Esc.
int yes_no_box(world *w, const char *message);

// Element constructors; texts and referenced values belong to the caller and
// must outlive the dialog.
element *make_text(int x, int y, const char *text);
element *make_button(int x, int y, const char *label, int value);
element *make_radio(int x, int y, const char *const *choices, int count, int widest, int *selected);
element *make_number(int x, int y, const char *question, int min, int max, bool step_five,
                     int *value);
// The buffer has room for max_length + 1 bytes. The kind is the line
// editor's character filter; with a non-zero kind, Alt+T plays the text as a
// sound-effect string.
element *make_input(int x, int y, const char *question, int max_length, int kind, char *buffer);
element *make_list(int x, int y, const char *const *items, int count, int visible_rows, int width,
                   int value, int *selected);

// The list box's view, for owners that steer it (the file chooser).
void list_select(element &list, int index);
int list_selected(const element &list);
int list_scroll(const element &list);

} // namespace vtl
