// Placing and removing things on the two cell layers, and drawing cells.
#include "world/cells.h"

#include "things/things.h"
#include "world/world.h"

namespace vtl {

// Walks the tables in order, taking each one's size off the index so that what remains counts from
// the start of the next. missile_hue is a single entry between thing_chars and bullet_hues, hence
// the step of 1.
int appearance_get(const world &w, int index) {
    if (index < 0) return 0;
    if (index < thing_chars_size) return w.thing_chars[index];
    index -= thing_chars_size;
    if (index == 0) return w.missile_hue;
    index -= 1;
    if (index < bullet_hue_total) return w.bullet_hues[index];
    index -= bullet_hue_total;
    if (index < thing_total) return w.thing_damage[index];
    return 0;
}

// Must walk the tables in the same order as appearance_get, or a value would be written to one
// entry and read from another. Only the low eight bits are kept (256 stores 0), and an index
// outside the space changes nothing.
void appearance_set(world &w, int index, int value) {
    uint8_t v = static_cast<uint8_t>(value);
    if (index < 0) return;
    if (index < thing_chars_size) {
        w.thing_chars[index] = v;
        return;
    }
    index -= thing_chars_size;
    if (index == 0) {
        w.missile_hue = v;
        return;
    }
    index -= 1;
    if (index < bullet_hue_total) {
        w.bullet_hues[index] = v;
        return;
    }
    index -= bullet_hue_total;
    if (index < thing_total) w.thing_damage[index] = v;
}

namespace {

// Checks the offset against both the id plane's real length and the board's area. The other planes
// are not checked, so callers rely on them being as long as the id plane.
bool cell_in_board(const board &b, int offset) {
    return offset >= 0 && static_cast<size_t>(offset) < b.id_plane.size() &&
           static_cast<size_t>(offset) < static_cast<size_t>(b.width) * b.height;
}

void mark_cell(world &w, int offset) {
    if (offset >= 0 && static_cast<size_t>(offset) < w.cell_marks.size()) w.cell_marks[offset] = 1;
}

void clear_under(board &b, int offset) {
    b.under_id_plane[offset] = thing_space;
    b.under_color_plane[offset] = 7;
    b.under_param_plane[offset] = 0;
}

} // namespace

// Decides between stacking and replacing. A floor slides under a new thing that is not itself a
// floor; otherwise the old top is overwritten and the under layer emptied. A floor placed on a
// floor therefore replaces it.
void place_thing_at(world &w, int offset, int id, int color, int param) {
    board *b = w.active_board;
    if (!b || !cell_in_board(*b, offset)) return;
    int old = b->id_plane[offset];
    mark_cell(w, offset);
    bool is_player = id == thing_player;
    if ((is_player && thing_has(old, prop_sensor_floor)) ||
        (thing_has(old, prop_floor) && !thing_has(id, prop_floor))) {
        // The player can stand on something that already has a thing beneath it, which makes three
        // layers for two planes. The lowest one moves into the world's player_under fields, and
        // this must come before the under planes are overwritten just below.
        if (is_player) {
            w.player_under_id = b->under_id_plane[offset];
            w.player_under_color = b->under_color_plane[offset];
            w.player_under_param = b->under_param_plane[offset];
        }
        b->under_id_plane[offset] = b->id_plane[offset];
        b->under_color_plane[offset] = b->color_plane[offset];
        b->under_param_plane[offset] = b->param_plane[offset];
    } else {
        clear_under(*b, offset);
    }
    b->id_plane[offset] = static_cast<uint8_t>(id);
    b->color_plane[offset] = static_cast<uint8_t>(color);
    b->param_plane[offset] = static_cast<uint8_t>(param);
}

// Coordinates outside the board land on its nearest edge: on a board 100 wide, x = -3 becomes 0
// and x = 120 becomes 99.
void place_thing(world &w, int x, int y, int id, int color, int param) {
    board *b = w.active_board;
    if (!b || b->width <= 0 || b->height <= 0) return;
    if (x < 0) x = 0;
    if (x >= b->width) x = b->width - 1;
    if (y < 0) y = 0;
    if (y >= b->height) y = b->height - 1;
    place_thing_at(w, x + y * b->width, id, color, param);
}

// Lifts the under layer to the top, the reverse of the stacking in place_thing_at. When the player
// leaves, the third layer held in the world moves back into the under planes and the world's
// fields are emptied. The top must be copied first, since the under planes are then overwritten.
void remove_top_at(world &w, int offset) {
    board *b = w.active_board;
    if (!b || !cell_in_board(*b, offset)) return;
    bool was_player = b->id_plane[offset] == thing_player;
    b->id_plane[offset] = b->under_id_plane[offset];
    b->color_plane[offset] = b->under_color_plane[offset];
    b->param_plane[offset] = b->under_param_plane[offset];
    if (was_player) {
        b->under_id_plane[offset] = static_cast<uint8_t>(w.player_under_id);
        b->under_color_plane[offset] = static_cast<uint8_t>(w.player_under_color);
        b->under_param_plane[offset] = static_cast<uint8_t>(w.player_under_param);
        w.player_under_id = thing_space;
        w.player_under_color = 7;
        w.player_under_param = 0;
    } else {
        clear_under(*b, offset);
    }
}

// Unlike place_thing, this ignores coordinates outside the board. x needs its own test because an
// x past the right edge would give a valid offset on the next row.
void remove_top(world &w, int x, int y) {
    board *b = w.active_board;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return;
    remove_top_at(w, x + y * b->width);
}

void remove_under(world &w, int x, int y) {
    board *b = w.active_board;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return;
    int offset = x + y * b->width;
    if (!cell_in_board(*b, offset)) return;
    // With the player on top, what is removed is the thing stood on, and the layer kept in the
    // world takes its place. For any other top the under layer is simply emptied.
    if (b->id_plane[offset] == thing_player) {
        b->under_id_plane[offset] = static_cast<uint8_t>(w.player_under_id);
        b->under_color_plane[offset] = static_cast<uint8_t>(w.player_under_color);
        b->under_param_plane[offset] = static_cast<uint8_t>(w.player_under_param);
        w.player_under_id = thing_space;
        w.player_under_color = 0;
        w.player_under_param = 0;
    } else {
        clear_under(*b, offset);
    }
    mark_cell(w, offset);
}

namespace {

// Neighbour mask north 1, south 2, east 4, west 8; a side beyond the board
// edge always counts.
template <typename Pred>
int neighbour_mask(const board &b, int offset, Pred counts) {
    // The edge tests come first and short-circuit, so no neighbour outside the planes is read. In
    // the top-left corner of a larger board, with a match only to the east, the mask is 1 + 8 + 4
    // = 13.
    int x = offset % b.width, y = offset / b.width;
    int mask = 0;
    if (y == 0 || counts(b.id_plane[offset - b.width])) mask |= 1;
    if (y == b.height - 1 || counts(b.id_plane[offset + b.width])) mask |= 2;
    if (x == b.width - 1 || counts(b.id_plane[offset + 1])) mask |= 4;
    if (x == 0 || counts(b.id_plane[offset - 1])) mask |= 8;
    return mask;
}

} // namespace

// The thing_chars entry picks the method: 255 draws the parameter itself as the character, any
// other nonzero value is the character, and 0 leaves the choice to the switch, which works out an
// appearance index from the id and parameter.
uint8_t cell_char(const world &w, const board &b, int offset) {
    if (!cell_in_board(b, offset)) return 0;
    int id = b.id_plane[offset];
    int p = b.param_plane[offset];
    int c = w.thing_chars[id];
    if (c == 255) return static_cast<uint8_t>(p);
    if (c != 0) return static_cast<uint8_t>(c);
    auto A = [&w](int index) { return static_cast<uint8_t>(appearance_get(w, index)); };
    switch (id) {
    case thing_line:
        // The mask runs from 0 to 15, so a line uses entries 144 to 159. Thick webs below share
        // these sixteen entries but join to every neighbour that is not a space, not only to their
        // own kind.
        return A(144 + neighbour_mask(b, offset, [](int n) { return n == thing_line; }));
    case thing_web:
        return A(128 + neighbour_mask(b, offset, [](int n) { return n != thing_space; }));
    case thing_thick_web:
        return A(144 + neighbour_mask(b, offset, [](int n) { return n != thing_space; }));
    case thing_ice: return A(160 + p);
    case thing_lava: return A(164 + p);
    case thing_ammo: return p <= 9 ? A(167) : A(168);
    case thing_lit_bomb: return A(169 + (p & 15));
    case thing_door: return (p & 1) ? A(189) : A(188);
    case thing_open_door: return A(198 + (p & 31));
    case thing_cw_rotate: return A(190 + p);
    case thing_ccw_rotate: return A(194 + p);
    case thing_transport: {
        // The low three bits are the direction and the next two the frame. A parameter of 10 gives
        // d = 2 and f = 1, so entry 230 + 8 + 1 = 239; directions from 4 up share the four entries
        // starting at 246.
        int d = p & 7, f = (p >> 3) & 3;
        return d <= 3 ? A(230 + 4 * d + f) : A(246 + f);
    }
    case thing_pusher:
    case thing_missile:
    case thing_spike: return A(250 + p);
    case thing_missile_gun: return A(250 + ((p >> 3) & 3));
    case thing_bullet_gun:
    case thing_spinning_gun: return A(254 + ((p >> 3) & 3));
    // Bit 0 chooses one of two groups of four entries and bits 1 and 2 the place within it: a
    // parameter of 5 gives 258 + 4 + 2 = 264.
    case thing_lazer: return A(258 + 4 * (p & 1) + ((p >> 1) & 3));
    case thing_bullet: return A(306 + p);
    case thing_fire: return A(266 + p);
    case thing_life: return A(278 + p);
    case thing_ricochet_panel: return A(286 + p);
    case thing_mine: return A(288 + (p & 1));
    case thing_shooting_fire: return A(290 + (p & 1));
    case thing_seeker: return A(294 + (p & 3));
    case thing_sensor:
        // The parameter is a table number counted from 1. It is checked against the count, the
        // table's real length and an empty slot before the record is used; a cell without a record
        // draws as 0.
        if (p >= 1 && p <= b.sensor_count && p < static_cast<int>(b.sensors.size()) && b.sensors[p])
            return b.sensors[p]->glyph;
        return 0;
    case thing_pushable_robot:
    case thing_robot:
        if (p >= 1 && p <= b.robot_count && p < static_cast<int>(b.robots.size()) && b.robots[p])
            return b.robots[p]->glyph;
        return 0;
    case thing_player: return A(318 + (b.player_dirs >> 4));
    default: return 0;
    }
}

namespace {

// Ids whose colour is not simply their own (cell_color's cases).
constexpr bool colored_apart(int id) {
    // Has to name every id that has a case in cell_color. cell_looks takes its short path for ids
    // not listed here, so an id added there alone would get its plain colour when a row is drawn.
    switch (id) {
    case thing_energizer:
    case thing_fire:
    case thing_life:
    case thing_whirlpool:
    case thing_whirlpool2:
    case thing_whirlpool3:
    case thing_whirlpool4:
    case thing_shooting_fire:
    case thing_seeker:
    case thing_scroll:
    case thing_explosion:
    case thing_player: return true;
    default: return false;
    }
}

struct id_table {
    bool apart[256] = {};
    constexpr id_table() {
        for (int i = 0; i < 256; i++) apart[i] = colored_apart(i);
    }
};
// Filled at compile time, so cell_looks needs one array read per cell instead of running the
// switch.
constexpr id_table color_apart;

} // namespace

uint8_t cell_color(const world &w, const board &b, int offset) {
    if (!cell_in_board(b, offset)) return 0;
    int id = b.id_plane[offset];
    int p = b.param_plane[offset];
    int color = b.color_plane[offset];
    auto A = [&w](int index) { return appearance_get(w, index); };
    // -1 means no special colour. Cases that set special are merged with the cell's own colour
    // below, while an explosion and the player replace color outright.
    int special = -1;
    switch (id) {
    case thing_energizer: special = A(176 + p); break;
    case thing_fire: special = A(272 + p); break;
    case thing_life: special = A(282 + p); break;
    case thing_whirlpool:
    case thing_whirlpool2:
    case thing_whirlpool3:
    case thing_whirlpool4: special = A(235 + id); break;
    case thing_shooting_fire: special = A(292 + (p & 1)); break;
    case thing_seeker: special = A(298 + (p & 3)); break;
    case thing_scroll: special = w.scroll_flash_color; break;
    case thing_explosion: color = A(184 + (p & 15)); break;
    case thing_player: color = A(322); break;
    default: break;
    }
    // A special colour with a background replaces the whole colour; one without changes only the
    // foreground. Special 0x0C on a cell coloured 0x1E gives 0x1C.
    if (special >= 0) color = (special & 0xF0) ? special : ((color & 0xF0) | (special & 0x0F));
    // A background of 0 lets the under layer's background show through: 0x0C above 0x27 is drawn
    // as 0x2C. This follows the merge so that it also applies to special colours.
    if ((color & 0xF0) == 0) color |= b.under_color_plane[offset] & 0xF0;
    return static_cast<uint8_t>(color);
}

void cell_looks(const world &w, const board &b, int offset, int count, uint8_t *chars, uint8_t *colors) {
    if (count <= 0) return;
    // The cells are consecutive, so if both ends are on the board everything between them is too
    // and the loop below needs no checks. Otherwise each cell goes through the checked calls,
    // which give 0 for those outside.
    if (!cell_in_board(b, offset) || !cell_in_board(b, offset + count - 1)) {
        for (int i = 0; i < count; i++) {
            chars[i] = cell_char(w, b, offset + i);
            colors[i] = cell_color(w, b, offset + i);
        }
        return;
    }
    const uint8_t *ids = b.id_plane.data() + offset, *params = b.param_plane.data() + offset;
    const uint8_t *own = b.color_plane.data() + offset, *under = b.under_color_plane.data() + offset;
    for (int i = 0; i < count; i++) {
        int id = ids[i];
        int c = w.thing_chars[id];
        // The same choice as at the start of cell_char, repeated here to save the call; it is made
        // only for ids whose character has to be worked out. The two must stay in step.
        chars[i] = c == 255 ? params[i] : c != 0 ? static_cast<uint8_t>(c) : cell_char(w, b, offset + i);
        if (color_apart.apart[id]) {
            colors[i] = cell_color(w, b, offset + i);
        } else {
            int color = own[i];
            // The show-through rule that ends cell_color, for ids that have no special colour.
            colors[i] = static_cast<uint8_t>((color & 0xF0) == 0 ? color | (under[i] & 0xF0) : color);
        }
    }
}

} // namespace vtl
