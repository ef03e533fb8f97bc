// The records of the element kinds, shared by their implementations.
#pragma once

#include <cstdint>

#include "ui/dialog.h"

namespace vtl {

struct text_element : element {
    const char *text;
};

struct button_element : element {
    const char *label;
    int value;
};

// The choice lives in the caller's int behind selected, so it remains after the element is
// destroyed.
struct radio_element : element {
    const char *const *choices;
    int count;
    int widest;
    int *selected;
};

struct number_element : element {
    const char *question;
    int question_length;
    int min, max;
    bool step_five;
    int *value;
};

struct input_element : element {
    const char *question;
    int question_length;
    int max_length;
    int kind;
    char *buffer;
};

struct list_element : element {
    const char *const *items;
    int count;
    int rows;
    int list_width;
    int value;
    int *selected;
    // Index of the item in the top row; select keeps it between 0 and count - rows, or at 0 when
    // everything fits.
    int scroll;
    char search[64];
    uint32_t search_time;
};

inline int screen_x(const dialog &d, const element &e) { return d.x + e.x; }
inline int screen_y(const dialog &d, const element &e) { return d.y + e.y; }

// The cast is valid only when e really is a T, so each element must store the instantiation for
// its own type.
template <typename T> void destroy_as(element *e) { delete static_cast<T *>(e); }

} // namespace vtl
