// Built-in counters of the sprites: "spr" + number + a field or an action,
// the active sprite, the drawing order and the last collision list.
#include <algorithm>

#include "counters/builtin_entries.h"
#include "counters/sprites.h"
#include "world/view_origin.h"
#include "world/world.h"

namespace vtl {

namespace {

// "spr" + n: sprite n AND 255, so "spr266" is sprite 10 and "spr-1" 255;
// null before a game has made the sprites.
int sprite_number(const char *name) {
    return static_cast<int>(static_cast<uint32_t>(name_number(name, 3)) & 255u);
}
sprite *named_sprite(world &w, const char *name) { return sprite_at(w, sprite_number(name)); }

// Changes one flag and keeps the rest; the bit operators work in int, hence the cast back to eight
// bits.
void set_flag(sprite &s, uint8_t bit, bool on) {
    s.flags = static_cast<uint8_t>(on ? s.flags | bit : s.flags & ~bit);
}

} // namespace

// Makes a getter and setter pair. The first argument is the sprite's member, the second the ending
// of the function names, and the third an expression evaluated inside the setter, where it may use
// value. Without a sprite the getter gives 0 and the setter does nothing.
#define VTL_SPRITE_FIELD(field, name, store)                                                         \
    int32_t get_spr_##name(world &w, const builtin_counter &, const char *n, int) {                  \
        sprite *s = named_sprite(w, n);                                                              \
        return s ? s->field : 0;                                                                     \
    }                                                                                                \
    void set_spr_##name(world &w, const builtin_counter &, const char *n, int32_t value, int) {     \
        if (sprite *s = named_sprite(w, n)) s->field = store;                                        \
    }

// The third column decides what happens to values that do not fit: negative reference positions
// become 0, sizes keep their low eight bits (300 is stored as 44), and collision offsets become
// signed bytes (200 is stored as -56).
VTL_SPRITE_FIELD(x, x, value)
VTL_SPRITE_FIELD(y, y, value)
VTL_SPRITE_FIELD(ref_x, refx, std::max(value, 0))
VTL_SPRITE_FIELD(ref_y, refy, std::max(value, 0))
VTL_SPRITE_FIELD(width, width, static_cast<uint8_t>(value))
VTL_SPRITE_FIELD(height, height, static_cast<uint8_t>(value))
VTL_SPRITE_FIELD(col_x, cx, static_cast<int8_t>(value))
VTL_SPRITE_FIELD(col_y, cy, static_cast<int8_t>(value))
VTL_SPRITE_FIELD(col_width, cwidth, static_cast<uint8_t>(value))
VTL_SPRITE_FIELD(col_height, cheight, static_cast<uint8_t>(value))
#undef VTL_SPRITE_FIELD

void set_spr_off(world &w, const builtin_counter &, const char *name, int32_t, int) {
    // The written value is ignored: a write of 0 turns the sprite off as well.
    if (sprite *s = named_sprite(w, name)) set_flag(*s, sprite_on, false);
}

void set_spr_overlaid(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    if (sprite *s = named_sprite(w, name)) set_flag(*s, sprite_overlaid, value != 0);
}

void set_spr_static(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    if (sprite *s = named_sprite(w, name)) set_flag(*s, sprite_static, value != 0);
}

void set_spr_vlayer(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    if (sprite *s = named_sprite(w, name)) set_flag(*s, sprite_vlayer, value != 0);
}

void set_spr_ccheck(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    sprite *s = named_sprite(w, name);
    if (!s) return;
    // Only a multiple of 3 clears, and it clears both checks. Remainders 1 and 2 each add their
    // flag without removing the other, so writing 1 and then 2 leaves both set. The remainder
    // keeps the sign of the value, so -3 clears while -1 changes nothing.
    switch (value % 3) {
    case 0: s->flags = static_cast<uint8_t>(s->flags & ~(sprite_char_check | sprite_glyph_check)); break;
    case 1: set_flag(*s, sprite_char_check, true); break;
    case 2: set_flag(*s, sprite_glyph_check, true); break;
    default: break; // -1 and -2
    }
}

void set_spr_clist(world &w, const builtin_counter &, const char *name, int32_t, int) {
    int n = sprite_number(name);
    // Any value starts the check, made at the sprite's present position; the number is kept
    // because sprite_collide needs it beside the sprite.
    if (const sprite *s = sprite_at(w, n)) sprite_collide(w, n, s->x, s->y);
}

void set_spr_swap(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    sprite *s = named_sprite(w, name);
    // Unlike the number in the name, the value is not wrapped: 256 is refused here, while "spr256"
    // means sprite 0.
    if (!s || value < 0 || value > 255 || static_cast<size_t>(value) >= w.sprite_list.size()) return;
    // Whole sprites change places, so numbers held elsewhere, such as active_sprite, now refer to
    // the other one's contents.
    std::swap(*s, w.sprite_list[static_cast<size_t>(value)]);
}

void set_spr_setview(world &w, const builtin_counter &, const char *name, int32_t, int) {
    sprite *s = named_sprite(w, name);
    board *b = w.active_board;
    if (!s || !b) return;
    // The scroll is cleared before the origin is asked for, so that the old scroll does not enter
    // the new one.
    b->view_scroll_x = b->view_scroll_y = 0;
    int ox, oy;
    board_view_origin(w, ox, oy);
    // Brings the sprite's middle to the middle of the view. With x 50, width 10, a view 80 wide
    // and an origin of 5, the scroll is 50 + 5 - 40 - 5 = 10.
    b->view_scroll_x = s->x + s->width / 2 - b->view_width / 2 - ox;
    b->view_scroll_y = s->y + s->height / 2 - b->view_height / 2 - oy;
}

int32_t get_spr_num(world &w, const builtin_counter &, const char *, int) { return w.active_sprite; }
void set_spr_num(world &w, const builtin_counter &, const char *, int32_t value, int) {
    w.active_sprite = value & 255;
}

void set_spr_yorder(world &w, const builtin_counter &, const char *, int32_t value, int) {
    // Only the lowest bit counts, so 2 turns the ordering off just as 0 does.
    w.sprite_y_order = value & 1;
}

int32_t get_spr_collisions(world &w, const builtin_counter &, const char *, int) { return w.spr_collisions; }

int32_t get_spr_clist_entry(world &w, const builtin_counter &, const char *name, int) {
    // The entry number wraps at 256 before it is compared with the list's length; past the end the
    // result is 0, the same as for an entry that holds 0.
    size_t n = static_cast<uint32_t>(name_number(name, 9)) & 255u;
    return n < w.spr_clist.size() ? w.spr_clist[n] : 0;
}

} // namespace vtl
